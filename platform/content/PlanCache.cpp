/*
 * Saves compiled scene plans as binary files and rebuilds scene entries from them. keep() has one
 * PlanWriter turn the scene's plan and those of the templates its fields name into Writer buffers,
 * then joins header, template list, name tables, template plans and scene plan, and ends with a
 * digest of all that. restore() goes through the same order with Reader and PlanReader, so a
 * change to one side needs the same change on the other. Both use the folder held by configured()
 * and the digest from identity(), and do nothing when either is empty. A mismatch makes restore()
 * return null before it has changed a template entry.
 */
#include "platform/content/PlanCache.hpp"

#include "platform/core/CacheFolder.hpp"

#include "platform/content/ContentCache.hpp"
#include "platform/content/ContentDigest.hpp"
#include "platform/content/FileStamp.hpp"
#include "platform/core/Asset.hpp"
#include "platform/core/TypeRegistry.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <link.h>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform::content {

namespace fs = std::filesystem;

namespace {

// Eight bytes with no terminating null, so they are written and compared by size, not as a C
// string.
constexpr char kMagic[8] = {'C', 'O', 'I', 'L', 'P', 'L', 'A', 'N'};
// Raise this whenever the bytes written by keep() change their order or meaning. It is stored in
// the file and also goes into scenePrefix(), so files of another version have other names and are
// neither opened nor cleaned up by this one.
constexpr std::uint32_t kVersion = 3;
constexpr std::size_t kDigestBytes = 2 * sizeof(std::uint64_t);
// Far more of anything than a scene holds; a bound for counts read from a file.
constexpr std::uint32_t kMaxCount = 1u << 24;

// The one folder setting of the process. It starts empty, and while it is empty keep() and
// restore() return at once.
fs::path& configured() {
    static fs::path folder;
    return folder;
}

// The whole file, in as few system calls as it takes; false when it is not a readable file.
bool readFile(const fs::path& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    // Asked of the open descriptor, not the path, so the size and type belong to the very file
    // being read. A directory can be opened read-only too; S_ISREG turns it down here.
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok) {
        out.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // Zero means the end of the file and a negative result an error. Both leave `ok` true
            // with the bytes read so far, so a caller must check the content itself, as restore()
            // does with digests.
            if (n <= 0) {
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        // A file that grew or shrank while it was read is read as far as it went.
        out.resize(done);
    }
    ::close(fd);
    return ok;
}

// The GNU build id of the running program, from its own loaded notes; empty when it was linked
// without one.
std::string buildId() {
    std::string id;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) -> int {
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_NOTE) {
                    continue;
                }
                // The load address plus the segment's linked address is where the notes lie in
                // memory.
                const auto* at =
                    reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
                const unsigned char* end = at + ph.p_memsz;
                while (at + sizeof(ElfW(Nhdr)) <= end) {
                    ElfW(Nhdr) note;
                    std::memcpy(&note, at, sizeof note);
                    const unsigned char* name = at + sizeof note;
                    // Name and descriptor are each padded to a multiple of four: a size of 5 takes
                    // (5 + 3) & ~3 = 8 bytes, a size of 4 stays 4. `next` is held against `end`
                    // before either is read.
                    const unsigned char* desc = name + ((note.n_namesz + 3) & ~3u);
                    const unsigned char* next = desc + ((note.n_descsz + 3) & ~3u);
                    if (next > end) {
                        break;
                    }
                    // The name size of 4 counts the null that ends "GNU", and memcmp compares that
                    // null as well.
                    if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 &&
                        std::memcmp(name, "GNU", 4) == 0) {
                        static_cast<std::string*>(out)->assign(reinterpret_cast<const char*>(desc),
                                                               note.n_descsz);
                        return 1;
                    }
                    at = next;
                }
            }
            return 1; // the program itself comes first; the libraries do not matter
        },
        &id);
    return id;
}

// Feeds a field type into the digest, going down through the element types of lists. Whether an
// element follows is fed in first, which keeps a plain type apart from a list whose element comes
// next.
void describe(ContentDigest& d, const FieldType& type) {
    d.value(static_cast<int>(type.kind)).text(type.typeName).text(type.refType.name());
    d.value(type.element != nullptr);
    if (type.element) {
        describe(d, *type.element);
    }
}

// What a kept scene depends on besides its files: the program that compiled it, and every
// component type and field it knows (a test program may register types of its own). Empty when
// the program has no build id, and then nothing is kept.
const std::optional<ContentDigest::Value>& identity() {
    // Worked out once, on the first call, and kept for the life of the process. Component types
    // registered after that call are not part of it, so registration has to be finished before the
    // first keep() or restore() with a folder set.
    static const std::optional<ContentDigest::Value> value = []() {
        const std::string id = buildId();
        if (id.empty()) {
            return std::optional<ContentDigest::Value>();
        }
        ContentDigest d;
        d.text(id);
        for (const TypeInfo* type : TypeRegistry::instance().all()) {
            d.text(type->name).value(type->fields.size());
            for (const FieldInfo& field : type->fields) {
                d.text(field.name).value(field.required).value(field.range.has_value());
                if (field.range) {
                    d.value(field.range->low)
                        .value(field.range->high)
                        .value(field.range->lowIncluded)
                        .value(field.range->highIncluded);
                }
                describe(d, field.type);
            }
        }
        return std::optional<ContentDigest::Value>(d.finish());
    }();
    return value;
}

// Appends values to `out` exactly as they lie in memory, with no type tags and no conversion of
// byte order. That is enough because identity() ties a file to the program that wrote it; Reader
// has to ask for the same types in the same order.
class Writer {
public:
    // Copies the object's own bytes, so T must be trivially copyable: a string or vector passed
    // here would store its pointers, not its content.
    template <class T> void value(const T& v) { bytes(&v, sizeof v); }
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const char*>(data);
        out.append(p, size);
    }
    void text(const std::string& s) {
        // The length goes first and no null follows: "Cube" takes 4 + 4 = 8 bytes, an empty text
        // 4.
        value(static_cast<std::uint32_t>(s.size()));
        out.append(s);
    }
    void digest(const ContentDigest::Value& d) {
        value(d.a);
        value(d.b);
    }
    // Only a stamp that can vouch for the bytes read after it.
    void stamp(const std::optional<FileStamp>& s) {
        // A missing or unsettled stamp becomes a single zero byte. restore() then has no stamp to
        // compare and reads the template file to check its digest.
        const bool known = s && s->settled;
        value(static_cast<std::uint8_t>(known));
        if (known) {
            value(s->device);
            value(s->inode);
            value(s->bytes);
            value(s->modified);
            value(s->changed);
        }
    }
    std::string out;
};

// Every read checks that the bytes are there; after the first that is not, all fail.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    template <class T> bool value(T& v) { return bytes(&v, sizeof v); }
    bool bytes(void* data, std::size_t size) {
        // `at_` never passes the end, so this subtraction cannot wrap, while `at_ + size` could
        // for a huge size.
        if (in_.size() - at_ < size) {
            at_ = in_.size();
            return false;
        }
        std::memcpy(data, in_.data() + at_, size);
        at_ += size;
        return true;
    }
    bool text(std::string& s) {
        std::uint32_t size = 0;
        // The length is held against what is left before the text is assigned, so a damaged length
        // cannot ask for a large allocation.
        if (!value(size) || in_.size() - at_ < size) {
            return false;
        }
        s.assign(in_.data() + at_, size);
        at_ += size;
        return true;
    }
    bool digest(ContentDigest::Value& d) { return value(d.a) && value(d.b); }
    bool stamp(std::optional<FileStamp>& s) {
        std::uint8_t known = 0;
        if (!value(known)) {
            return false;
        }
        s.reset();
        if (known == 0) {
            return true;
        }
        FileStamp f;
        // Only settled stamps are written, so the flag is not in the file and is set again here.
        f.settled = true;
        if (!value(f.device) || !value(f.inode) || !value(f.bytes) || !value(f.modified) ||
            !value(f.changed)) {
            return false;
        }
        s = f;
        return true;
    }
    // A count of things each at least `least` bytes long that the rest can hold.
    bool count(std::uint32_t& n, std::size_t least) {
        // Callers resize a vector to `n` right after this, so the count has to be plausible first.
        // With 100 bytes left and `least` 16, a count of 6 passes (96 bytes) and 7 fails (112).
        // The product is taken in 64 bits so that it cannot wrap.
        return value(n) && n <= kMaxCount && static_cast<std::uint64_t>(n) * least <= left();
    }
    std::string_view piece(std::size_t size) {
        // substr cuts `size` down to what is left, so the piece can come out shorter than asked;
        // restore() compares the size with left() beforehand.
        std::string_view out = in_.substr(at_, size);
        at_ += out.size();
        return out;
    }
    std::size_t left() const { return in_.size() - at_; }

private:
    std::string_view in_;
    std::size_t at_ = 0;
};

// Writes plans with the types, fields, assets and templates they name as numbers into tables,
// which are written once ahead of them.
class PlanWriter {
public:
    // Appends one plan to `w` and enters the names it uses into the tables of this writer. Several
    // plans may be written through one PlanWriter and then share their numbers. The tables are
    // complete only after the last call, so tables() has to run after it, even though its bytes go
    // ahead of the plans in the file.
    void plan(Writer& w, const ScenePlan& plan) {
        w.value(static_cast<std::uint32_t>(plan.objects.size()));
        for (const PlanObject& o : plan.objects) {
            w.text(o.name);
            w.text(o.tag);
            w.value(o.layer);
            w.value(static_cast<std::uint8_t>(o.active));
            w.value(o.position);
            w.value(o.rotation);
            w.value(o.scale);
            w.value(o.parent);
            w.value(static_cast<std::uint32_t>(o.children.size()));
            for (int c : o.children) {
                w.value(c);
            }
            w.value(static_cast<std::uint32_t>(o.components.size()));
            for (const PlanComponent& pc : o.components) {
                w.value(number(types_, typeList_, pc.type));
                // The key is stored only when it differs from the type's name. Bit 1 of the flags
                // means enabled and bit 2 that the key was left out: an enabled component with the
                // plain key gets 3, an enabled one with its own key gets 1 and the text follows.
                const bool plainKey = pc.key == pc.type->name;
                w.value(static_cast<std::uint8_t>((pc.enabled ? 1 : 0) | (plainKey ? 2 : 0)));
                if (!plainKey) {
                    w.text(pc.key);
                }
                w.value(static_cast<std::uint32_t>(pc.fields.size()));
                for (const PlanField& f : pc.fields) {
                    // tables() writes each field under its type's number. The type was numbered a
                    // few lines above, so the lookup there finds it.
                    fieldOwners_.emplace(f.info, pc.type);
                    w.value(number(fields_, fieldList_, f.info));
                    w.value(f.base);
                    // No kind is stored with the value: the field's type tells both the writer and
                    // the reader which bytes come next.
                    value(w, f.info->type, f.value);
                }
            }
        }
        w.value(static_cast<std::uint32_t>(plan.roots.size()));
        for (int r : plan.roots) {
            w.value(r);
        }
    }

    void tables(Writer& w) const {
        w.value(static_cast<std::uint32_t>(typeList_.size()));
        // Types come first because the field entries below refer to them by number, and PlanReader
        // resolves each table as it reads it.
        for (const TypeInfo* t : typeList_) {
            w.text(t->name);
        }
        w.value(static_cast<std::uint32_t>(fieldList_.size()));
        for (const FieldInfo* f : fieldList_) {
            w.value(types_.at(fieldOwners_.at(f)));
            w.text(f->name);
        }
        w.value(static_cast<std::uint32_t>(assetList_.size()));
        for (const auto& [kind, asset] : assetList_) {
            w.text(kind);
            // An asset pointer means nothing to another process, so kind and name are kept, and
            // ContentCache finds the asset by them again.
            w.text(asset->name());
        }
        w.value(static_cast<std::uint32_t>(templateList_.size()));
        for (const std::string& name : templateList_) {
            w.text(name);
        }
    }

    // The templates that the plans written so far name, in the order of their numbers.
    const std::vector<std::string>& named() const { return templateList_; }

private:
    template <class Key, class List>
    static std::uint32_t number(std::map<Key, std::uint32_t>& numbers, List& list, Key key) {
        // The list's size is the number a new key would get; for a known key emplace changes
        // nothing and the old number stands. Keys A, B, A give 0, 1, 0. Map and list grow
        // together, so the entry at a key's number in the list is that key.
        const auto [it, added] = numbers.emplace(key, static_cast<std::uint32_t>(list.size()));
        if (added) {
            list.push_back(key);
        }
        return it->second;
    }

    void value(Writer& w, const FieldType& type, const PlanValue& v) {
        // An unset value is this one byte; nothing of its kind follows.
        w.value(static_cast<std::uint8_t>(v.none));
        if (v.none) {
            return;
        }
        switch (type.kind) {
        case FieldKind::Bool:
            w.value(static_cast<std::uint8_t>(v.b));
            break;
        case FieldKind::Int:
            w.value(v.i);
            break;
        case FieldKind::Float:
            w.value(v.f);
            break;
        case FieldKind::String:
            w.text(v.s);
            break;
        case FieldKind::Vec2:
        case FieldKind::Vec3:
        case FieldKind::Vec4:
            // The three vector kinds share one member, which is written whole, so a Vec2 takes as
            // many bytes as a Vec4.
            w.value(v.v);
            break;
        case FieldKind::Quat:
            w.value(v.q);
            break;
        case FieldKind::Color:
            w.value(v.color);
            break;
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef:
            w.value(v.object);
            break;
        case FieldKind::Template:
            // This may lengthen the list that named() returns, which is how keep() learns of
            // templates that are named only inside other templates.
            w.value(number(templates_, templateList_, v.tmpl.name()));
            break;
        case FieldKind::Asset: {
            // Kind and pointer together are the key, since the reader looks an asset up by both:
            // one asset used under two kinds gets two entries. The size is taken before the
            // insertion, so it equals the new entry's place in `assetList_`.
            const auto [it, added] = assets_.emplace(std::make_pair(type.typeName, v.asset),
                                                     static_cast<std::uint32_t>(assets_.size()));
            if (added) {
                assetList_.emplace_back(type.typeName, v.asset);
            }
            w.value(it->second);
            break;
        }
        case FieldKind::List:
            w.value(static_cast<std::uint32_t>(v.list.size()));
            for (const PlanValue& e : v.list) {
                // Elements carry their own none byte and may be lists themselves.
                value(w, *type.element, e);
            }
            break;
        }
    }

    // Each map answers which number a key has, and the list beside it keeps the order of first
    // use. The tables are written from the lists, so their order does not depend on the pointer
    // values that sort some of the maps.
    std::map<const TypeInfo*, std::uint32_t> types_;
    std::vector<const TypeInfo*> typeList_;
    std::map<const FieldInfo*, std::uint32_t> fields_;
    std::vector<const FieldInfo*> fieldList_;
    std::map<const FieldInfo*, const TypeInfo*> fieldOwners_;
    std::map<std::pair<std::string, const Asset*>, std::uint32_t> assets_;
    std::vector<std::pair<std::string, const Asset*>> assetList_;
    std::map<std::string, std::uint32_t> templates_;
    std::vector<std::string> templateList_;
};

// Reads the tables back against the running program (types, fields, assets and templates by
// name, as the compiler finds them), then plans that number into them.
class PlanReader {
public:
    explicit PlanReader(ContentCache& cache) : cache_(cache) {}

    // Has to succeed before plan() is called, as plans hold only numbers into these tables. A
    // single name that the running program or the cache does not know fails the whole file.
    bool tables(Reader& in) {
        in_ = &in;
        std::uint32_t n = 0;
        std::string name;
        std::string kind;
        // The smallest entry is an empty text, which is its 4-byte length. The tables below that
        // ask for 8 hold two 4-byte items an entry: a type number and a length, or two lengths.
        if (!in_->count(n, 4)) {
            return false;
        }
        types_.resize(n);
        for (const TypeInfo*& t : types_) {
            if (!in_->text(name) || !(t = TypeRegistry::instance().find(name))) {
                return false;
            }
        }
        if (!in_->count(n, 8)) {
            return false;
        }
        fields_.resize(n);
        for (Field& f : fields_) {
            std::uint32_t type = 0;
            if (!in_->value(type) || type >= types_.size() || !in_->text(name)) {
                return false;
            }
            f.owner = types_[type];
            if (!(f.info = f.owner->field(name))) {
                return false;
            }
        }
        if (!in_->count(n, 8)) {
            return false;
        }
        assetNames_.resize(n);
        for (auto& [k, a] : assetNames_) {
            if (!in_->text(k) || !in_->text(a)) {
                return false;
            }
        }
        if (!in_->count(n, 4)) {
            return false;
        }
        templates_.resize(n);
        for (TemplateEntry*& t : templates_) {
            if (!in_->text(name) || !(t = cache_.findTemplate(name))) {
                return false;
            }
        }
        return true;
    }

    const std::vector<TemplateEntry*>& templates() const { return templates_; }

    // Looks up the assets the plans read so far name, and gives them to their values: last, as
    // the assets may still be loading (ContentPrefetch) while the plans are read.
    bool resolveAssets() {
        std::vector<Asset*> assets(assetNames_.size(), nullptr);
        for (std::size_t i = 0; i < assets.size(); ++i) {
            // Each table entry is looked up once, however many values share it.
            if (!(assets[i] = cache_.asset(assetNames_[i].first, assetNames_[i].second))) {
                return false;
            }
        }
        // Writes through the addresses that value() noted, so the plans must still exist and not
        // have been resized. restore() holds them by shared_ptr, which leaves them in place while
        // the pointers move.
        for (const auto& [value, index] : assetValues_) {
            value->asset = assets[index];
        }
        return true;
    }

    bool plan(Reader& in, ScenePlan& out) {
        // The source changes from call to call: restore() reads each template's plan from a piece
        // of its own and the scene's plan from the rest of the file.
        in_ = &in;
        return planHere(out);
    }

private:
    struct Field {
        // Kept so that component() can refuse a field number that belongs to another component
        // type.
        const TypeInfo* owner = nullptr;
        const FieldInfo* info = nullptr;
    };

    bool planHere(ScenePlan& out) {
        std::uint32_t objects = 0;
        // A lower bound only: the two text lengths and the two list counts of an object already
        // take 4 * 4 = 16 bytes.
        if (!in_->count(objects, 16)) {
            return false;
        }
        // Set before the first object is read, since a parent, child or reference may point to an
        // object further on in the same plan.
        objects_ = static_cast<int>(objects);
        out.objects.resize(objects);
        for (PlanObject& o : out.objects) {
            if (!object(o)) {
                return false;
            }
        }
        std::uint32_t roots = 0;
        if (!in_->count(roots, sizeof(int))) {
            return false;
        }
        out.roots.resize(roots);
        for (int& r : out.roots) {
            if (!in_->value(r) || !index(r)) {
                return false;
            }
        }
        return whole(out);
    }

    // True for a position in the plan being read. -1 is not accepted here; object() allows it
    // separately for the parent of a root.
    bool index(int i) const { return i >= 0 && i < objects_; }

    bool object(PlanObject& o) {
        std::uint8_t active = 0;
        std::uint32_t children = 0;
        std::uint32_t components = 0;
        // The order is that of PlanWriter::plan(). The reads stop at the first failure, and the
        // child count comes last so that it is checked just before the resize.
        if (!in_->text(o.name) || !in_->text(o.tag) || !in_->value(o.layer) ||
            !in_->value(active) || !in_->value(o.position) || !in_->value(o.rotation) ||
            !in_->value(o.scale) || !in_->value(o.parent) || (o.parent != -1 && !index(o.parent)) ||
            !in_->count(children, sizeof(int))) {
            return false;
        }
        o.active = active != 0;
        o.children.resize(children);
        for (int& c : o.children) {
            if (!in_->value(c) || !index(c)) {
                return false;
            }
        }
        // The smallest component is a type number (4), flags (1) and a field count (4), with its
        // key left out.
        if (!in_->count(components, 9)) {
            return false;
        }
        o.components.resize(components);
        for (PlanComponent& pc : o.components) {
            if (!component(pc)) {
                return false;
            }
        }
        return true;
    }

    bool component(PlanComponent& pc) {
        std::uint32_t type = 0;
        std::uint8_t flags = 0;
        std::uint32_t fields = 0;
        if (!in_->value(type) || type >= types_.size() || !in_->value(flags)) {
            return false;
        }
        pc.type = types_[type];
        pc.enabled = (flags & 1) != 0;
        if ((flags & 2) != 0) {
            pc.key = pc.type->name;
        } else if (!in_->text(pc.key)) {
            return false;
        }
        if (!in_->count(fields, 9)) {
            return false;
        }
        pc.fields.resize(fields);
        for (PlanField& f : pc.fields) {
            std::uint32_t field = 0;
            // The field must belong to this component's type. Its type then decides how the
            // value's bytes are read, so a wrong field would also throw off everything after it.
            if (!in_->value(field) || field >= fields_.size() || fields_[field].owner != pc.type ||
                !in_->value(f.base)) {
                return false;
            }
            f.info = fields_[field].info;
            if (!value(f.info->type, f.value)) {
                return false;
            }
        }
        return true;
    }

    bool value(const FieldType& type, PlanValue& v) {
        std::uint8_t none = 0;
        if (!in_->value(none)) {
            return false;
        }
        // Nothing follows an unset value, so references and list types are not looked at for it.
        if (none != 0) {
            v.none = true;
            return true;
        }
        switch (type.kind) {
        case FieldKind::Bool: {
            std::uint8_t b = 0;
            if (!in_->value(b)) {
                return false;
            }
            v.b = b != 0;
            return true;
        }
        case FieldKind::Int:
            return in_->value(v.i);
        case FieldKind::Float:
            return in_->value(v.f);
        case FieldKind::String:
            return in_->text(v.s);
        case FieldKind::Vec2:
        case FieldKind::Vec3:
        case FieldKind::Vec4:
            return in_->value(v.v);
        case FieldKind::Quat:
            return in_->value(v.q);
        case FieldKind::Color:
            return in_->value(v.color);
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef:
            // An unset reference has returned above, so a reference that gets here must point into
            // this plan.
            return in_->value(v.object) && index(v.object);
        case FieldKind::Template: {
            std::uint32_t t = 0;
            if (!in_->value(t) || t >= templates_.size()) {
                return false;
            }
            // The handle is there whether or not the entry has a plan yet; restore() fills in the
            // plans of unread entries at its end.
            v.tmpl = templates_[t]->handle;
            return true;
        }
        case FieldKind::Asset: {
            std::uint32_t a = 0;
            if (!in_->value(a) || a >= assetNames_.size()) {
                return false;
            }
            // The address stays good because each vector on the way to `v` is resized to its full
            // length before its elements are read.
            assetValues_.emplace_back(&v, a);
            return true;
        }
        case FieldKind::List: {
            std::uint32_t n = 0;
            // A list element takes at least its none byte, hence 1.
            if (!type.element || !in_->count(n, 1)) {
                return false;
            }
            v.list.resize(n);
            for (PlanValue& e : v.list) {
                if (!value(*type.element, e)) {
                    return false;
                }
            }
            return true;
        }
        }
        // Reached only when the kind is none of the cases above.
        return false;
    }

    // The objects form a forest: each one is a child of its parent or a root, and only once.
    static bool whole(const ScenePlan& plan) {
        // Counts how often each object is listed, as a root or as a child, and requires exactly
        // one: a child listed twice in its parent counts 2 and an object listed nowhere counts 0,
        // and both fail. The indices were checked as they were read, so they are used here without
        // another check.
        std::vector<int> seen(plan.objects.size(), 0);
        for (int r : plan.roots) {
            if (plan.objects[static_cast<std::size_t>(r)].parent != -1) {
                return false;
            }
            ++seen[static_cast<std::size_t>(r)];
        }
        for (std::size_t i = 0; i < plan.objects.size(); ++i) {
            for (int c : plan.objects[i].children) {
                if (plan.objects[static_cast<std::size_t>(c)].parent != static_cast<int>(i)) {
                    return false;
                }
                ++seen[static_cast<std::size_t>(c)];
            }
        }
        for (int n : seen) {
            if (n != 1) {
                return false;
            }
        }
        return true;
    }

    ContentCache& cache_;
    Reader* in_ = nullptr;
    // Number of objects in the plan being read, the bound for index().
    int objects_ = 0;
    std::vector<const TypeInfo*> types_;
    std::vector<Field> fields_;
    std::vector<std::pair<std::string, std::string>> assetNames_; // kind, name
    // Values to be given their asset; the plans are never resized once read.
    std::vector<std::pair<PlanValue*, std::uint32_t>> assetValues_;
    std::vector<TemplateEntry*> templates_;
};

// "<scene>-<bytes>.plan": a digest of the scene's name, and one of its bytes.
std::string scenePrefix(const std::string& file) {
    // The same for all versions of one scene's bytes, which is how keep() finds the older files of
    // a scene. Digesting the name also gives a flat file name when `file` contains slashes.
    return ContentDigest().value(kVersion).text(file).finish().hex() + "-";
}

fs::path entryFile(const std::string& file, const ContentDigest::Value& source) {
    return configured() / (scenePrefix(file) + source.hex() + ".plan");
}

} // namespace

// Only names a folder. Nothing is kept there until setFolder() is called with it.
fs::path PlanCache::DefaultFolder() {
    return cacheFolder("content");
}

// An empty path turns keeping and restoring off.
void PlanCache::setFolder(fs::path folder) {
    configured() = std::move(folder);
}

const fs::path& PlanCache::folder() {
    return configured();
}

// Returns null whenever the kept file is absent, damaged or does not fit the present state; the
// caller then has no plan from here. Template entries are filled only in the last loop, after
// every check has passed, so a null result leaves no entry half restored.
std::unique_ptr<SceneEntry> PlanCache::restore(ContentCache& cache, const std::string& file) {
    if (configured().empty() || !identity()) {
        return nullptr;
    }
    std::string bytes;
    if (!readFile(cache.root() / file, bytes)) {
        return nullptr;
    }
    const ContentDigest::Value source = ContentDigest::of(bytes);
    std::string data;
    // The size check makes the subtraction below and the comparison of the first bytes valid; it
    // has to come before both.
    if (!readFile(entryFile(file, source), data) || data.size() < sizeof kMagic + kDigestBytes ||
        std::memcmp(data.data(), kMagic, sizeof kMagic) != 0) {
        return nullptr;
    }
    const std::string_view body(data.data(), data.size() - kDigestBytes);
    ContentDigest::Value tail;
    // Copied out, as these bytes need not be aligned for the digest's members.
    std::memcpy(&tail.a, data.data() + body.size(), sizeof tail.a);
    std::memcpy(&tail.b, data.data() + body.size() + sizeof tail.a, sizeof tail.b);
    // Finds a cut or damaged file before any count or number in it is used.
    if (ContentDigest::of(body) != tail) {
        return nullptr;
    }
    Reader in(body.substr(sizeof kMagic));
    std::uint32_t version = 0;
    ContentDigest::Value madeBy;
    ContentDigest::Value keptSource;
    std::string keptFile;
    std::uint32_t compiled = 0;
    // The version is compared first because the layout of the rest depends on it. Scene name and
    // source digest are compared in full although the file name was made from them, since that
    // name holds the scene name only as a digest. Each template listed next takes at least a name
    // length and a digest: 4 + 16 = 20 bytes.
    if (!in.value(version) || version != kVersion || !in.digest(madeBy) || madeBy != *identity() ||
        !in.text(keptFile) || keptFile != file || !in.digest(keptSource) || keptSource != source ||
        !in.count(compiled, 4 + kDigestBytes)) {
        return nullptr;
    }

    // Every template the scene was compiled with must hold the bytes it held then, whether this
    // process has compiled it already or not: the scene's plan holds copies of them. A file whose
    // stamp is still the one that vouched for those bytes holds them; any other is read.
    struct Source {
        ContentDigest::Value digest;
        std::optional<FileStamp> stamp;
    };
    std::map<const TemplateEntry*, Source> sources;
    std::string name;
    for (std::uint32_t i = 0; i < compiled; ++i) {
        Source kept;
        if (!in.text(name) || !in.digest(kept.digest) || !in.stamp(kept.stamp)) {
            return nullptr;
        }
        TemplateEntry* entry = cache.findTemplate(name);
        if (!entry) {
            return nullptr;
        }
        // Already compiled in this process: what counts is the bytes it was compiled from, not
        // what its file holds now.
        if (entry->state == TemplateEntry::State::Ready) {
            if (entry->source != kept.digest) {
                return nullptr;
            }
        } else if (entry->state != TemplateEntry::State::Unread) {
            // An entry that is neither ready nor unread cannot be matched or filled in here.
            return nullptr;
        } else {
            // Taken before the file is read. If the file changes in between, the stamp is older
            // than the change and will not match next time, which leads to another read rather
            // than to stale content being accepted.
            const std::optional<FileStamp> now = FileStamp::of(cache.root() / entry->file);
            if (!now) {
                return nullptr;
            }
            // An equal stamp saves reading the file. Otherwise the digest decides, so a file that
            // was rewritten with the same bytes still passes.
            if (!kept.stamp || !now->same(*kept.stamp)) {
                if (!readFile(cache.root() / entry->file, bytes) ||
                    ContentDigest::of(bytes) != kept.digest) {
                    return nullptr;
                }
            }
            // The entry gets the present stamp, so that a later keep() records this one and not
            // the outdated one.
            kept.stamp = now;
        }
        sources.emplace(entry, kept);
    }

    // The templates that fields name, to spawn from: their plans are kept too. The ones only
    // placed in the scene are in its plan already, and are compiled if anything asks for them.
    PlanReader reader(cache);
    std::uint32_t plans = 0;
    // keep() writes one plan for each entry of the template table, in the same order, so plan i
    // belongs to template i.
    if (!reader.tables(in) || !in.value(plans) || plans != reader.templates().size()) {
        return nullptr;
    }
    std::vector<std::shared_ptr<ScenePlan>> made(plans);
    for (std::uint32_t i = 0; i < plans; ++i) {
        TemplateEntry* entry = reader.templates()[i];
        std::uint64_t size = 0;
        // A named template must be among those whose bytes were just verified; this also makes the
        // sources.at() calls below succeed.
        if (!sources.count(entry) || !in.value(size) || size > in.left()) {
            return nullptr;
        }
        // Taken even when the plan is not needed, to move `in` on to the next one.
        Reader piece(in.piece(static_cast<std::size_t>(size)));
        // A ready entry keeps the plan it has. `made[i]` stays null, which the last loop takes as
        // nothing to fill in.
        if (entry->state == TemplateEntry::State::Ready) {
            continue;
        }
        made[i] = std::make_shared<ScenePlan>();
        // The plan must use up its piece exactly, and a template has a single root object.
        if (!reader.plan(piece, *made[i]) || piece.left() != 0 || made[i]->roots.size() != 1) {
            return nullptr;
        }
    }
    auto plan = std::make_shared<ScenePlan>();
    // The scene's plan is the last thing in the file, so nothing may remain. Assets are resolved
    // only now, when the values of all plans have been noted.
    if (!reader.plan(in, *plan) || in.left() != 0 || !reader.resolveAssets()) {
        return nullptr;
    }
    // Nothing below turns the file down any more, so entries can be changed from here on.
    for (std::uint32_t i = 0; i < plans; ++i) {
        if (TemplateEntry* entry = reader.templates()[i]; made[i]) {
            entry->plan = std::move(made[i]);
            entry->source = sources.at(entry).digest;
            entry->stamp = sources.at(entry).stamp;
            entry->state = TemplateEntry::State::Ready;
        }
    }
    auto scene = std::make_unique<SceneEntry>();
    scene->plan = std::move(plan);
    scene->source = source;
    return scene;
}

void PlanCache::keep(const ContentCache& cache, const std::string& file, const SceneEntry& scene) {
    // A scene without a plan or with faults is not kept, so a file never stands for a failed
    // compilation.
    if (configured().empty() || !identity() || !scene.plan || !scene.faults.empty()) {
        return;
    }
    // Every template that readyTemplates() returns is recorded, whether or not the scene names it,
    // and a later change to one of them makes restore() refuse the file. The map sorts them by
    // name, so the order in the file does not depend on the order they were returned in.
    std::map<std::string, const TemplateEntry*, std::less<>> compiled;
    for (const TemplateEntry* t : cache.readyTemplates()) {
        compiled.emplace(t->name, t);
    }
    PlanWriter plans;
    Writer scenePlan;
    // Written first to number the names it uses, but into a buffer of its own, because it goes
    // last in the file.
    plans.plan(scenePlan, *scene.plan);
    // A template's plan may name more templates, which are kept in turn.
    std::vector<std::string> templatePlans;
    // Goes by index and asks for the size each time, since plans.plan() below can lengthen the
    // list. If the scene names A and A's plan names B, the first round adds B and the second one
    // writes it.
    for (std::size_t i = 0; i < plans.named().size(); ++i) {
        const auto it = compiled.find(plans.named()[i]);
        // A named template with no ready plan would leave a gap in the numbering, so nothing is
        // kept at all.
        if (it == compiled.end()) {
            return;
        }
        Writer one;
        plans.plan(one, *it->second->plan);
        templatePlans.push_back(std::move(one.out));
    }

    Writer w;
    w.bytes(kMagic, sizeof kMagic);
    w.value(kVersion);
    w.digest(*identity());
    w.text(file);
    w.digest(scene.source);
    w.value(static_cast<std::uint32_t>(compiled.size()));
    for (const auto& [name, t] : compiled) {
        w.text(name);
        w.digest(t->source);
        w.stamp(t->stamp);
    }
    // All plans are in their buffers by now, so no further name can be added to the tables.
    plans.tables(w);
    w.value(static_cast<std::uint32_t>(templatePlans.size()));
    for (const std::string& one : templatePlans) {
        // The length lets restore() step over the plan of a template that is already compiled.
        w.value(static_cast<std::uint64_t>(one.size()));
        w.out += one;
    }
    w.out += scenePlan.out;
    // Has to come last: it covers every byte before it, the magic included, and restore() digests
    // the same range.
    w.digest(ContentDigest::of(w.out));

    const fs::path target = entryFile(file, scene.source);
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    // Written beside the target, so that the rename stays within one file system and replaces the
    // target in one step: a reader sees the old file or the new one, never part of it. The process
    // id keeps programs that write the same scene at once apart, and the ending keeps the clean-up
    // below from matching it.
    const fs::path partial = target.string() + "." + std::to_string(::getpid()) + ".part";
    const int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    std::size_t done = 0;
    while (done < w.out.size()) {
        const ssize_t n = ::write(fd, w.out.data() + done, w.out.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // close() stands first so that it runs even after a short write; it can also report a write
    // error that showed up late.
    const bool written = ::close(fd) == 0 && done == w.out.size();
    if (!written || ::rename(partial.c_str(), target.c_str()) != 0) {
        fs::remove(partial, ec);
        return;
    }
    // One kept file a scene: those of its earlier bytes go, so that a scene edited again and
    // again does not fill the folder.
    const std::string prefix = scenePrefix(file);
    const std::string kept = target.filename().string();
    // Errors end the walk quietly, since the new file is already in place and leftovers do no harm
    // to restore(), which opens files by exact name.
    for (auto it = fs::directory_iterator(configured(), ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(".plan") && name != kept) {
            // Kept apart from `ec`, which the loop condition tests: a file that cannot be removed
            // must not end the walk.
            std::error_code gone;
            fs::remove(it->path(), gone);
        }
    }
}

} // namespace platform::content
