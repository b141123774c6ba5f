#pragma once

#include "app/base/settings.h"

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <span>

// Long Chinese source texts that screens show and that the tables translate. Screens pass exactly
// these to tr(), so the table keys and the shown texts cannot drift apart.
namespace VelmoraTexts {

// Follows "…请仔细阅读《用户许可协议》和《隐私政策》" on the consent screen.
inline constexpr const char *kConsentSummary = QT_TRANSLATE_NOOP(
    "Velmora",
    "，了解我们如何收集、使用和保护您的信息：\n"
    "1. 登录信息：为完成注册与登录，我们会处理您的手机号、短信验证码，以及您的账号和所属企业信息。\n"
    "2. 设备标识：为将本机接入企业网络，我们会收集设备型号、系统版本、客户端生成的设备标识、连接状态和流量统计；"
    "我们不会收集经由网络传输的任何内容。\n"
    "3. 相机权限：仅在您扫描设备二维码时使用相机，其他情况下不会调用。\n"
    "4. 本应用未集成任何广告、统计分析或消息推送类第三方工具包，我们也不会出售您的个人信息。\n"
    "5. 您可以随时在「我的」页面查看《用户许可协议》和《隐私政策》、退出登录或注销账号。\n"
    "点击「同意」即表示您已阅读并同意上述协议。");

// Shown after the person declined the consent ("温馨提示").
inline constexpr const char *kConsentDeclined =
    QT_TRANSLATE_NOOP("Velmora", "沃岚通需要您同意《用户许可协议》和《隐私政策》后才能提供企业组网与安全接入服务。"
                                 "如您不同意，将无法使用本应用。您可以再次查看并同意，或退出应用。");

// The profile's account-deletion dialog ("注销账号", buttons "发送邮件" and "查看隐私政策").
inline constexpr const char *kAccountDeletion = QT_TRANSLATE_NOOP(
    "Velmora", "注销账号需通过邮件向客服申请：请点击「发送邮件」，在邮件中注明您的登录账号和绑定手机号，"
               "我们核实身份后将为您办理注销。\n"
               "注销后，您的账号、个人资料、绑定手机号、登录记录以及各设备上的接入配置将被永久删除；"
               "如果您是企业管理员，您创建的企业及其设备绑定、成员和访问策略也将一并删除。\n"
               "注销操作无法撤销，账号一经注销将不能恢复。");

// Footer line of the login screen and the profile.
inline constexpr const char *kCopyright = QT_TRANSLATE_NOOP("Velmora", "© 2026 沃岚通 版权所有");

} // namespace VelmoraTexts

// The texts of the system in one language. Chinese is the source language: a text is shown
// unchanged in Chinese and looked up, keyed by the Chinese text itself, in the English or
// Korean table otherwise. The tables are translations/velmora_en.ts and velmora_ko.ts, compiled
// by lrelease into the resources (":/i18n/velmora_en.qm", ":/i18n/velmora_ko.qm") and read
// whatever a message's context (qm_catalogue); the prefix and pattern rows below, for texts of
// the cloud and of the port-pair driver with something after or inside them, stay here.
class VelmoraLocalizations {
public:
    enum class Language { Chinese, English, Korean };

    enum class PrefixKind {
        Append,  // the translated rest follows the translated prefix
        Fixed,   // the whole text is one fixed sentence whatever follows
        Hotline, // the support number sits inside the prefix; full stops of the rest become "."
    };

    // A text that starts with prefix is shown as its translation followed by the rest, translated
    // on its own. "{hotline}" stands for the support number in all three texts.
    struct PrefixRow {
        const char *prefix;
        const char *english;
        const char *korean;
        PrefixKind kind = PrefixKind::Append;
    };

    // A text with values inside it: source holds "%1", "%2" … where the values stand, and a text
    // that matches it as a whole is shown as the translation with the same values put back as they are.
    struct PatternRow {
        const char *source;
        const char *english;
        const char *korean;
    };

    // The language that locale resolves to (see resolveLocale); the hotline is the support number
    // that screens put into "仍未上线, 请联系客服 {hotline}, …".
    explicit VelmoraLocalizations(const QLocale &locale,
                                  const QString &hotline = QString::fromLatin1(Settings::kSupportHotline));
    // With tables of one's own instead of the built-in ones.
    VelmoraLocalizations(const QLocale &locale, QHash<QString, QString> english, QHash<QString, QString> korean,
                         const QString &hotline = QString::fromLatin1(Settings::kSupportHotline));

    // Settings::locale when set (VELMORA_LOCALE), else the system locale.
    static VelmoraLocalizations forSettings(const Settings &settings);

    // "zh" → Chinese, "ko" → Korean, anything else → English; region and script are ignored and
    // deprecated language codes are replaced as QLocale replaces them.
    static QLocale resolveLocale(const QLocale &locale);
    // A locale name such as "zh_TW", "ko-KR" or "zh_CN.UTF-8"; "" means no locale.
    static QLocale resolveLocale(const QString &name);
    static bool isSupported(const QLocale &locale);

    QLocale locale() const { return _locale; }
    Language language() const { return _language; }
    bool isChinese() const { return _language == Language::Chinese; }
    bool isKorean() const { return _language == Language::Korean; }

    // The source text as shown in this language; unchanged when nothing translates it. With a
    // count n, a "%n" text's plural form for n (English: one and other; Korean: one form); "%n"
    // itself is left for the caller (QCoreApplication::translate replaces it).
    QString text(const QString &source, int n = -1) const;
    // How long ago something happened: "刚刚" / "Just now" / "방금" for a negative duration, then
    // whole seconds, minutes, hours or days, truncated.
    QString ago(std::chrono::milliseconds duration) const;

    // The built-in tables, keyed by Chinese text (a "%n" text with its first form).
    static const QHash<QString, QString> &englishTable();
    static const QHash<QString, QString> &koreanTable();
    // Every form of every built-in message, as the compiled catalogue holds them.
    static const QHash<QString, QStringList> &englishForms();
    static const QHash<QString, QStringList> &koreanForms();
    // The built-in prefixes; the first that matches wins.
    static std::span<const PrefixRow> prefixRows();
    // The source texts the catalogues keep that the code does not write in place (the cloud's).
    static std::span<const char *const> listedSources();
    // The built-in texts with values; the first that matches wins.
    static std::span<const PatternRow> patternRows();

private:
    std::optional<QString> lookUp(const QString &source, int n) const;
    std::optional<QString> withPrefix(const QString &source) const;
    std::optional<QString> withValues(const QString &source) const;

    QLocale _locale;
    Language _language;
    QHash<QString, QString> _english;
    QHash<QString, QString> _korean;
    QString _hotline;
};
