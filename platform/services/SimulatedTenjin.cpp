/*
 * Hands out one logging client per API key. GetInstance finds or creates the client in clients_,
 * and the clients write to the same log as the service, so their calls appear in one sequence.
 */
#include "platform/services/SimulatedTenjin.hpp"

#include "platform/services/AnalyticsLog.hpp"
#include "platform/services/TenjinClient.hpp"

namespace platform {

namespace {

const char* storeName(TenjinAppStore store) {
    switch (store) {
    case TenjinAppStore::GooglePlay:
        return "googleplay";
    case TenjinAppStore::Amazon:
        return "amazon";
    case TenjinAppStore::Unspecified:
        break;
    }
    return "unspecified";
}

class Client final : public TenjinClient {
public:
    explicit Client(AnalyticsLog& log) : log_(log) {}
    void SetAppStoreType(TenjinAppStore store) override {
        log_.record("tenjin", "setAppStoreType", {{"store", storeName(store)}});
    }
    void Connect() override { log_.record("tenjin", "connect"); }
    void SendEvent(std::string_view name, std::string_view value) override {
        log_.record("tenjin", "event", {{"name", name}, {"value", value}});
    }

private:
    AnalyticsLog& log_;
};

} // namespace

SimulatedTenjin::~SimulatedTenjin() = default;

TenjinClient& SimulatedTenjin::GetInstance(std::string_view apiKey) {
    // The key chooses the client; it is never part of the record.
    log_.record("tenjin", "getInstance");
    // The map's transparent comparison lets the view be looked up directly; a string is built only
    // for a new key.
    auto it = clients_.find(apiKey);
    if (it == clients_.end()) {
        it = clients_.emplace(std::string(apiKey), std::make_unique<Client>(log_)).first;
    }
    // The map owns the client and never drops an entry, so the reference stays valid as long as
    // this service.
    return *it->second;
}

} // namespace platform
