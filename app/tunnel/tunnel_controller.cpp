/*
 * Translates between tunnel stages and their texts by searching one shared table in both
 * directions, so the two conversions stay each other's inverse.
 */
#include "app/tunnel/tunnel_controller.h"

#include <array>
#include <utility>

namespace {

// A new stage needs a row here and a higher count; without a row neither lookup finds it.
constexpr std::array<std::pair<TunnelStage, const char *>, 13> kStageTexts{{
    {TunnelStage::connected, "connected"},
    {TunnelStage::connecting, "connecting"},
    {TunnelStage::disconnecting, "disconnecting"},
    {TunnelStage::disconnected, "disconnected"},
    {TunnelStage::waitingConnection, "wait_connection"},
    {TunnelStage::authenticating, "authenticating"},
    {TunnelStage::reconnect, "reconnect"},
    {TunnelStage::noConnection, "no_connection"},
    {TunnelStage::preparing, "prepare"},
    {TunnelStage::denied, "denied"},
    {TunnelStage::exiting, "exiting"},
    {TunnelStage::otherUser, "other_user"},
    {TunnelStage::unknown, "unknown"},
}};

} // namespace

// The match is exact and case-sensitive: "prepare" gives preparing, but "preparing" gives nullopt.
std::optional<TunnelStage> tunnelStageFromText(const QString &text)
{
    for (const auto &[stage, name] : kStageTexts) {
        if (text == QLatin1String(name))
            return stage;
    }
    // Differs from the text "unknown", which is a stage itself.
    return std::nullopt;
}

QString tunnelStageText(TunnelStage stage)
{
    for (const auto &[s, name] : kStageTexts) {
        if (s == stage)
            return QString::fromLatin1(name);
    }
    // A stage without a row yields a null, hence empty, string.
    return {};
}
