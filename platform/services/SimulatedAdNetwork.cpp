/*
 * Simulates an ad network whose results arrive later, on a worker thread. Calls on a handle or on
 * the network change the shared Core under its mutex and queue timed events; the worker takes the
 * due ones in order, applies each to the state and then calls the game's handler with the mutex
 * released. With the stepped clock the worker acts only when advanceTo asks, and the game thread
 * waits until it has finished; otherwise it sleeps until the next event is due. Handles link
 * weakly to Core, so they never keep the network alive.
 */
#include "platform/services/SimulatedAdNetwork.hpp"

#include "platform/render/Screen.hpp"
#include "platform/services/BannerView.hpp"
#include "platform/services/InterstitialAd.hpp"
#include "platform/services/RewardedAd.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace platform {

namespace {

// Slack, in seconds, for comparing times that were summed in floating point. An event due at
// 2.0000005 counts as due at 2.0. advanceTo and fireDue must use the same slack, or one would see
// an event as due that the other leaves queued.
constexpr double kTimeEpsilon = 1e-6;

enum class Kind { Banner, Interstitial, Rewarded };
// A load moves an ad to Loading and then to Loaded or Failed; a show takes it from Loaded to
// Showing, and the close to Done. A new load may start from any phase but Showing and Destroyed,
// and Destroyed is final.
enum class Phase { Created, Loading, Loaded, Failed, Showing, Done, Destroyed };

// A watched rewarded ad pays this, as the network's ad unit is set up.
const Reward kUnitReward{"reward", 1.0};

// The call of `handler` with `args`, to be made later (without the lock); it does nothing when
// no handler was set.
template <class Handler, class... Args>
std::function<void()> callOf(Handler handler, Args... args) {
    // Handler and arguments are held by value, since the call is made after the event that built
    // it has been discarded.
    return [handler = std::move(handler), args...] {
        if (handler) {
            handler(args...);
        }
    };
}

} // namespace

// Names match exactly, in lower case; anything else, the empty name included, gives nullopt.
std::optional<AdMode> adModeFromName(std::string_view name) {
    if (name == "fill") {
        return AdMode::Fill;
    }
    if (name == "nofill") {
        return AdMode::NoFill;
    }
    if (name == "fail") {
        return AdMode::Fail;
    }
    if (name == "slow") {
        return AdMode::Slow;
    }
    if (name == "close") {
        return AdMode::Close;
    }
    return std::nullopt;
}

// Everything the game thread and the worker share, under one lock.
struct SimulatedAdNetwork::Core {
    // One handle's state.
    struct Ad {
        Kind kind = Kind::Banner;
        bool test = false;
        Phase phase = Phase::Created;
        unsigned long long load = 0; // the latest load; an older one's result is dropped
        float width = 0.f;
        float height = 0.f;
        BannerView::Handlers banner;
        InterstitialAd::Handlers interstitial;
        RewardedAd::Handlers rewarded;

        // `pick` applied to the handlers of the ad's kind: a handler that every kind has.
        template <class Pick> auto handler(Pick pick) const {
            // Returns a copy, so the handler can be called without the lock even if setHandlers
            // replaces the stored one meanwhile. The picked member must have the same type in all
            // three handler structs.
            return kind == Kind::Banner         ? pick(banner)
                   : kind == Kind::Interstitial ? pick(interstitial)
                                                : pick(rewarded);
        }
    };
    // Runs under the lock when the event is due: applies the event to the network's state and
    // returns the handler call, which is made without the lock.
    using Fire = std::function<std::function<void()>()>;
    struct Event {
        std::shared_ptr<Ad> ad;
        unsigned long long show = 0; // the show it belongs to (0: none)
        Fire fire;
    };
    // The one full-screen ad on screen. A null `ad` and id 0 mean none; real shows are numbered
    // from 1, so an event of an earlier show never matches the empty state.
    struct Showing {
        AdScreenState::Kind kind = AdScreenState::Kind::None;
        std::shared_ptr<Ad> ad;
        unsigned long long id = 0;
        double shownAt = 0.0;
        double closableAfter = 0.0;
        double rewardAfter = 0.0;
        bool rewardEarned = false;
    };

    Core(AdMode m, AdClock c, std::function<double()> n, Timing t)
        : mode(m), clock(c), nowFn(std::move(n)), timing(t) {}

    // The network's clock. Stepped: only ever read on the game thread.
    double now() const {
        if (clock == AdClock::Stepped) {
            return nowFn ? nowFn() : 0.0;
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    // The caller holds the lock. Keys are the due time and then a running number, so events due at
    // the same moment fire in the order they were scheduled: two queued at time 3 with delay 0 get
    // (3, n) and (3, n+1). A negative delay counts as 0. The wake-up lets a sleeping worker notice
    // an event earlier than the one it waits for.
    void schedule(double delay, std::shared_ptr<Ad> ad, unsigned long long show, Fire fire) {
        pending.emplace(std::make_pair(now() + std::max(0.0, delay), seq++),
                        Event{std::move(ad), show, std::move(fire)});
        wake.notify_all();
    }

    void cancel(const std::function<bool(const Event&)>& match) {
        std::erase_if(pending, [&](const auto& entry) { return match(entry.second); });
    }

    KindCounts& countsOf(Kind kind) {
        return kind == Kind::Banner         ? counts.banner
               : kind == Kind::Interstitial ? counts.interstitial
                                            : counts.rewarded;
    }

    // The caller holds the lock. The outcome is settled here, from the connection and mode at the
    // time of the call, and only its delivery is delayed; being offline wins over every mode.
    // Loading again an ad that is already loaded makes it unavailable until the new result
    // arrives.
    void load(const std::shared_ptr<Ad>& ad) {
        if (ad->phase == Phase::Destroyed || ad->phase == Phase::Showing) {
            return;
        }
        ++countsOf(ad->kind).requests;
        ad->phase = Phase::Loading;
        const unsigned long long token = ++ad->load;
        std::string failure;
        double delay = timing.load;
        if (!online) {
            failure = "Network error";
        } else if (mode == AdMode::NoFill) {
            failure = "No fill";
        } else if (mode == AdMode::Slow) {
            delay = timing.slowLoad;
        }
        // After two loads in a row the tokens are 1 and 2 and `ad->load` is 2, so the first event
        // finds a mismatch and does nothing: two requests are counted, but one result. Handlers
        // are looked up when the event fires, so those set after LoadAd still apply.
        schedule(delay, ad, 0, [this, ad, token, failure]() -> std::function<void()> {
            if (ad->phase != Phase::Loading || ad->load != token) {
                return {};
            }
            KindCounts& k = countsOf(ad->kind);
            if (!failure.empty()) {
                ad->phase = Phase::Failed;
                ++k.failures;
                return callOf(ad->handler([](const auto& h) { return h.failedToLoad; }),
                              AdError{failure});
            }
            ad->phase = Phase::Loaded;
            ++k.loads;
            if (ad->kind == Kind::Banner) {
                // A loaded banner is on the screen at once.
                ++k.shows;
                // A banner that loads later takes this place, so at most one is reported as
                // visible. The link is weak, so a banner whose handle is dropped also disappears
                // once no queued event holds it.
                visibleBanner = ad;
            }
            return ad->handler([](const auto& h) { return h.loaded; });
        });
    }

    // Both the automatic close and the player's close use this event. The id check makes it
    // harmless once its show is over, and the screen is cleared before the handler runs, so that
    // handler can show another ad.
    Fire closeEvent(std::shared_ptr<Ad> ad, unsigned long long id) {
        return [this, ad, id]() -> std::function<void()> {
            if (showing.id != id) {
                return {};
            }
            showing = Showing{};
            ad->phase = Phase::Done;
            ++countsOf(ad->kind).closes;
            return ad->handler([](const auto& h) { return h.closed; });
        };
    }

    // Does nothing, and reports nothing, when the ad is not loaded or another one is on screen; in
    // the latter case it stays loaded and can be shown later. The caller holds the lock.
    void showInterstitial(const std::shared_ptr<Ad>& ad) {
        if (ad->phase != Phase::Loaded || showing.ad) {
            return;
        }
        ad->phase = Phase::Showing;
        ++counts.interstitial.shows;
        const unsigned long long id = ++showSeq;
        showing = {
            AdScreenState::Kind::Interstitial, ad, id, now(), timing.interstitial, 0.0, false};
        schedule(0.0, ad, id, [ad]() -> std::function<void()> { return ad->interstitial.opening; });
        // With the stepped clock nobody needs to press close, so the ad closes by itself;
        // otherwise it stays until closeByPlayer.
        if (clock == AdClock::Stepped) {
            schedule(timing.interstitial, ad, id, closeEvent(ad, id));
        }
    }

    // The caller holds the lock. An ad that is not loaded is ignored silently, while the other
    // refusals reach failedToShow through the queue. If another ad is showing, this one stays
    // loaded and may be tried again; in Fail mode it becomes Failed and needs a new load.
    void showRewarded(const std::shared_ptr<Ad>& ad) {
        if (ad->phase != Phase::Loaded) {
            return;
        }
        auto failToShow = [this, ad](std::string message) {
            ++counts.rewarded.showFailures;
            schedule(0.0, ad, 0, [ad, message]() -> std::function<void()> {
                return callOf(ad->rewarded.failedToShow, AdError{message});
            });
        };
        if (showing.ad) {
            failToShow("An ad is already showing");
            return;
        }
        if (mode == AdMode::Fail) {
            ad->phase = Phase::Failed;
            failToShow("Show failed");
            return;
        }
        ad->phase = Phase::Showing;
        ++counts.rewarded.shows;
        const unsigned long long id = ++showSeq;
        const bool pays = mode != AdMode::Close;
        showing = {AdScreenState::Kind::Rewarded, ad,   id, now(), 0.0,
                   pays ? timing.reward : 0.0,    false};
        schedule(0.0, ad, id, [ad]() -> std::function<void()> { return ad->rewarded.opening; });
        // In Close mode the ad ends early on either clock, and no reward event is ever queued.
        if (!pays) {
            schedule(timing.earlyClose, ad, id, closeEvent(ad, id));
            return;
        }
        // Raised before the close of the same show, which is scheduled after it.
        schedule(timing.reward, ad, id, [this, ad, id]() -> std::function<void()> {
            if (showing.id != id) {
                return {};
            }
            showing.rewardEarned = true;
            ++counts.rewards;
            return callOf(ad->rewarded.earnedReward, kUnitReward);
        });
        // Shown at time 10 with a reward time of 5, the reward and the close are both due at 15,
        // and the reward goes first because it was queued first.
        if (clock == AdClock::Stepped) {
            schedule(timing.reward, ad, id, closeEvent(ad, id));
        }
    }

    // Cancels the ad's queued events, so no close is reported for an ad destroyed while showing; a
    // handler call already under way is not stopped. Destroying an older banner leaves a newer
    // visible one in place. The caller holds the lock.
    void destroy(const std::shared_ptr<Ad>& ad) {
        ad->phase = Phase::Destroyed;
        cancel([&](const Event& e) { return e.ad == ad; });
        if (visibleBanner.lock() == ad) {
            visibleBanner.reset();
        }
        if (showing.ad == ad) {
            showing = Showing{};
        }
    }

    // Raises, in order, every event due by `time`; the lock is released around each handler.
    void fireDue(std::unique_lock<std::mutex>& lock, double time) {
        while (!pending.empty() && pending.begin()->first.first <= time + kTimeEpsilon) {
            // The event leaves the queue before it runs, because its handler may schedule or
            // cancel others. The front is read afresh on each pass, so an event added by a handler
            // and already due fires in the same call.
            auto node = pending.extract(pending.begin());
            std::function<void()> call = node.mapped().fire();
            // The mutex is not recursive: a handler that calls LoadAd or Show would deadlock if it
            // were still held.
            if (call) {
                lock.unlock();
                call();
                lock.lock();
            }
        }
    }

    const AdMode mode;
    const AdClock clock;
    const std::function<double()> nowFn;
    const Timing timing;
    const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::map<std::pair<double, unsigned long long>, Event> pending;
    unsigned long long seq = 0;
    unsigned long long showSeq = 0;
    bool stop = false;
    bool online = true;
    std::set<std::string> testUnits;
    Counts counts;
    Showing showing;
    std::weak_ptr<Ad> visibleBanner;
    // Stepped clock: the game thread asks for everything due by `target` and waits until the
    // worker has done it.
    double target = -std::numeric_limits<double>::infinity();
    // Requests are numbered: `asked` differs from `done` while a step is waiting for the worker,
    // and the worker makes them equal when it has raised everything due.
    unsigned long long asked = 0;
    unsigned long long done = 0;
};

namespace {

using Core = SimulatedAdNetwork::Core;

// What every handle shares: its state in the network, and a weak link to the network, so a
// handle kept after the network is gone does nothing.
class HandleBase {
public:
    HandleBase(const std::shared_ptr<Core>& core, std::shared_ptr<Core::Ad> ad)
        : core_(core), ad_(std::move(ad)) {}

    // Holds a strong reference during the call, so the mutex cannot be destroyed while locked; the
    // lock is released first, then the reference. Once the network is gone `fn` is not run, and
    // callers return their defaults: false, or a size of 0.
    template <class Fn> void locked(Fn&& fn) const {
        if (std::shared_ptr<Core> core = core_.lock()) {
            std::lock_guard lock(core->mutex);
            fn(*core);
        }
    }

    std::weak_ptr<Core> core_;
    std::shared_ptr<Core::Ad> ad_;
};

// What every kind of handle answers alike: its handlers, kept in the ad's `slot` for its kind,
// and its loads.
template <class Interface, auto slot>
class SimulatedHandle : public Interface, protected HandleBase {
public:
    using HandleBase::HandleBase;
    void setHandlers(typename Interface::Handlers handlers) override {
        locked([&](Core&) { (*ad_).*slot = std::move(handlers); });
    }
    void LoadAd(const AdRequest&) override {
        locked([&](Core& c) { c.load(ad_); });
    }

protected:
    void destroy() {
        locked([&](Core& c) { c.destroy(ad_); });
    }
};

// A full-screen handle: loaded once, shown once by the network's `show`.
template <class Interface, auto slot, auto show>
class SimulatedFullScreen : public SimulatedHandle<Interface, slot> {
public:
    using SimulatedHandle<Interface, slot>::SimulatedHandle;
    bool IsLoaded() const override {
        bool loaded = false;
        this->locked([&](Core&) { loaded = this->ad_->phase == Phase::Loaded; });
        return loaded;
    }
    void Show() override {
        this->locked([&](Core& c) { (c.*show)(this->ad_); });
    }
};

class SimulatedBanner final : public SimulatedHandle<BannerView, &Core::Ad::banner> {
public:
    using SimulatedHandle::SimulatedHandle;
    void Destroy() override { destroy(); }
    float GetHeightInPixels() const override {
        float h = 0.f;
        locked([&](Core&) { h = ad_->height; });
        return h;
    }
    float GetWidthInPixels() const override {
        float w = 0.f;
        locked([&](Core&) { w = ad_->width; });
        return w;
    }
};

class SimulatedInterstitial final
    : public SimulatedFullScreen<InterstitialAd, &Core::Ad::interstitial, &Core::showInterstitial> {
public:
    using SimulatedFullScreen::SimulatedFullScreen;
    void Destroy() override { destroy(); }
    std::string describe() const override { return "InterstitialAd"; }
};

class SimulatedRewarded final
    : public SimulatedFullScreen<RewardedAd, &Core::Ad::rewarded, &Core::showRewarded> {
public:
    using SimulatedFullScreen::SimulatedFullScreen;
    std::string describe() const override { return "RewardedAd"; }
};

// The test mark is fixed at creation; a later setTestAdUnits does not change existing ads. The
// caller holds the lock.
std::shared_ptr<Core::Ad> newAd(Core& core, Kind kind, const std::string& unit) {
    auto ad = std::make_shared<Core::Ad>();
    ad->kind = kind;
    ad->test = core.testUnits.count(unit) > 0;
    return ad;
}

} // namespace

SimulatedAdNetwork::SimulatedAdNetwork(AdMode mode, AdClock clock, std::function<double()> now,
                                       Timing timing)
    : core_(std::make_shared<Core>(mode, clock, std::move(now), timing)) {
    // Started in the body, when core_ is already built, since the worker uses it at once.
    worker_ = std::thread([this] { work(); });
}

// The flag is set under the lock so the worker cannot miss it between its check and its wait.
// Joining comes before core_ is released, and events still queued are dropped without calling
// their handlers.
SimulatedAdNetwork::~SimulatedAdNetwork() {
    {
        std::lock_guard lock(core_->mutex);
        core_->stop = true;
    }
    core_->wake.notify_all();
    worker_.join();
}

// Holds the lock except while waiting and while a handler runs. One condition variable serves both
// the worker and the game thread, so every wake-up is followed by a fresh look at the state and a
// needless one does no harm.
void SimulatedAdNetwork::work() {
    Core& c = *core_;
    std::unique_lock lock(c.mutex);
    while (!c.stop) {
        if (c.clock == AdClock::Stepped) {
            c.wake.wait(lock, [&] { return c.stop || c.asked != c.done; });
            if (c.stop) {
                break;
            }
            c.fireDue(lock, c.target);
            c.done = c.asked;
            c.wake.notify_all();
            continue;
        }
        if (c.pending.empty()) {
            c.wake.wait(lock);
        } else {
            const double due = c.pending.begin()->first.first;
            // Wakes at the earliest due time, or sooner if something is scheduled or the network
            // stops. Rounding down to clock ticks can wake it a hair early, which kTimeEpsilon
            // absorbs.
            c.wake.wait_until(
                lock, c.start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(due)));
        }
        if (!c.stop) {
            c.fireDue(lock, c.now());
        }
    }
}

void SimulatedAdNetwork::Initialize(InitHandler onComplete) {
    std::lock_guard lock(core_->mutex);
    // The event belongs to no ad, so destroying a handle never cancels it. The connection and mode
    // play no part: both adapters are reported ready.
    core_->schedule(core_->timing.initialize, nullptr, 0, [onComplete]() -> std::function<void()> {
        return callOf(onComplete, AdapterStatusMap{{"MobileAds", AdapterState::Ready},
                                                   {"AppLovinMediation", AdapterState::Ready}});
    });
}

std::shared_ptr<BannerView> SimulatedAdNetwork::CreateBanner(const std::string& adUnitId,
                                                             AdSize size, AdPosition) {
    std::lock_guard lock(core_->mutex);
    auto ad = newAd(*core_, Kind::Banner, adUnitId);
    if (size.fullWidth) {
        // An anchored adaptive banner is as wide as the screen and about a sixth as high.
        const float width = static_cast<float>(Screen::width());
        ad->width = width;
        // A width of 1080 gives 167.4, rounded to 167; a width of 300 gives about 47 and is raised
        // to the minimum of 50.
        ad->height = std::max(50.f, std::round(width * 0.155f));
    } else {
        ad->width = static_cast<float>(size.width);
        ad->height = static_cast<float>(size.height);
    }
    return std::make_shared<SimulatedBanner>(core_, std::move(ad));
}

std::shared_ptr<InterstitialAd>
SimulatedAdNetwork::CreateInterstitial(const std::string& adUnitId) {
    std::lock_guard lock(core_->mutex);
    return std::make_shared<SimulatedInterstitial>(core_,
                                                   newAd(*core_, Kind::Interstitial, adUnitId));
}

std::shared_ptr<RewardedAd> SimulatedAdNetwork::CreateRewarded(const std::string& adUnitId) {
    std::lock_guard lock(core_->mutex);
    return std::make_shared<SimulatedRewarded>(core_, newAd(*core_, Kind::Rewarded, adUnitId));
}

AdScreenState SimulatedAdNetwork::state() const {
    std::lock_guard lock(core_->mutex);
    const Core& c = *core_;
    AdScreenState s;
    if (c.showing.ad) {
        s.fullScreen = c.showing.kind;
        s.shownFor = std::max(0.0, c.now() - c.showing.shownAt);
        s.closableAfter = c.showing.closableAfter;
        s.rewardAfter = c.showing.rewardAfter;
        s.rewardEarned = c.showing.rewardEarned;
        s.testAd = c.showing.ad->test;
    }
    // A banner that has loaded stays up (through later reloads) until it is destroyed.
    if (auto banner = c.visibleBanner.lock()) {
        s.banner = true;
        s.bannerHeight = banner->height;
        s.bannerTestAd = banner->test;
    }
    return s;
}

// Too early a close is ignored: with a closable time of 5, nothing happens 4 seconds into the
// show. A rewarded ad has a closable time of 0 and can be closed at once. The close itself is
// queued, so the ad counts as showing until the worker raises it, which with the stepped clock
// takes the next advanceTo.
void SimulatedAdNetwork::closeByPlayer() {
    std::lock_guard lock(core_->mutex);
    Core& c = *core_;
    if (!c.showing.ad) {
        return;
    }
    if (c.now() - c.showing.shownAt + kTimeEpsilon < c.showing.closableAfter) {
        return;
    }
    // Whatever the show still had coming (a reward not yet earned) is forfeit.
    const unsigned long long id = c.showing.id;
    // This also removes a close already queued for the show, so pressing twice still gives one
    // close. Loads carry show 0 and are untouched.
    c.cancel([id](const Core::Event& e) { return e.show == id; });
    c.schedule(0.0, c.showing.ad, id, c.closeEvent(c.showing.ad, id));
}

// Returns at once when nothing is due, which spares most steps a switch to the worker. Otherwise
// it blocks until the handlers have run, so their effects are in place when the step goes on. The
// wait releases the lock, which the worker needs.
void SimulatedAdNetwork::advanceTo(double now) {
    std::unique_lock lock(core_->mutex);
    Core& c = *core_;
    if (c.clock != AdClock::Stepped || c.pending.empty() ||
        c.pending.begin()->first.first > now + kTimeEpsilon) {
        return;
    }
    c.target = now;
    ++c.asked;
    c.wake.notify_all();
    c.wake.wait(lock, [&] { return c.done == c.asked || c.stop; });
}

// Affects loads started from now on; those already queued keep the outcome they were given.
void SimulatedAdNetwork::setOnline(bool online) {
    std::lock_guard lock(core_->mutex);
    core_->online = online;
}

void SimulatedAdNetwork::setTestAdUnits(std::vector<std::string> adUnitIds) {
    std::lock_guard lock(core_->mutex);
    core_->testUnits = std::set<std::string>(adUnitIds.begin(), adUnitIds.end());
}

// Needs no lock, as the mode is constant after construction.
AdMode SimulatedAdNetwork::mode() const {
    return core_->mode;
}

SimulatedAdNetwork::Counts SimulatedAdNetwork::counts() const {
    std::lock_guard lock(core_->mutex);
    return core_->counts;
}

// A load replaced by a newer one stays in this count until its due time passes.
std::size_t SimulatedAdNetwork::pendingEvents() const {
    std::lock_guard lock(core_->mutex);
    return core_->pending.size();
}

} // namespace platform
