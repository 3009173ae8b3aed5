/*
 * Keeps one slot per shop kind and hands out its handlers only while the owner lives.
 */
#include "screens/ItemShop.hpp"

#include "platform/core/Object.hpp"

void ItemShop::Register(Kind kind, const platform::Object& owner, Handlers handlers) {
    entry(kind) = Entry{owner.lifetime(), std::move(handlers)};
}

const ItemShop::Handlers* ItemShop::Of(Kind kind) {
    const Entry& e = entry(kind);
    return e.alive.expired() ? nullptr : &e.handlers;
}

// Function-local statics are built on first use, so registration does not depend on start-up
// order.
ItemShop::Entry& ItemShop::entry(Kind kind) {
    static Entry skins;
    static Entry accessories;
    return kind == Kind::Skins ? skins : accessories;
}
