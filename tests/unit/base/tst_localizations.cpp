/*
 * Checks the client's Chinese, English and Korean texts from the translation files to the running
 * program. The first checks read the .ts files with readTs() and hold them against the tables in
 * VelmoraLocalizations. The next ones ask VelmoraLocalizations directly for whole texts, prefixes,
 * texts with values, fallbacks, locales and ages. The last ones go through translators installed
 * in Qt and through velmora-cli, started as a process. Installed translators belong to the one
 * application object that the checks share, so a check has to take its own away before the next
 * one runs.
 */
#include "app/base/settings.h"
#include "app/base/velmora_localizations.h"
#include "app/base/velmora_translator.h"
#include "app/vcom/bridge_worker.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

using namespace std::chrono_literals;
using Language = VelmoraLocalizations::Language;

// Language is a column type in many of the tables below, and QTest stores and fetches cells by
// metatype.
Q_DECLARE_METATYPE(Language)

namespace {

// One message of a Qt Linguist file: its context, source text, translation forms (one, or one per
// plural form) and the translation's type ("" when finished).
struct TsMessage {
    // Used in failure messages only; the compiled tables are looked up by source text alone.
    QString context;
    QString source;
    QStringList forms;
    QString type;
    // Decides how the translation is read: as nested elements with one form each, or as one plain
    // text.
    bool numerus = false;
};

// Returns the messages in file order. If the file cannot be opened the list is empty; if the XML
// breaks off, the messages read so far are returned. Both cases set error, and success leaves it
// untouched, so the caller must pass an empty string and test that string, not the list.
QList<TsMessage> readTs(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return {};
    }
    QList<TsMessage> out;
    QXmlStreamReader xml(&f);
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // A context's name stands ahead of its messages, so it is remembered and given to each
        // message until the next name is met.
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"message") {
            TsMessage m;
            m.context = context;
            m.numerus = xml.attributes().value(QLatin1String("numerus")) == u"yes";
            // The loop ends at the first end element it meets, which must be the message's own.
            // Each branch therefore has to read its child to the end; a child left half read would
            // end the message early.
            while (xml.readNextStartElement()) {
                if (xml.name() == u"source") {
                    m.source = xml.readElementText();
                } else if (xml.name() == u"translation") {
                    // The attributes belong to the current start element, so the type is taken
                    // before the forms are read and the reader moves on. It is copied because the
                    // reader only hands out a view.
                    m.type = xml.attributes().value(QLatin1String("type")).toString();
                    if (m.numerus) {
                        // Each child is one plural form, kept in file order, so an English message
                        // yields two entries and a Korean one yields one.
                        while (xml.readNextStartElement())
                            m.forms.append(xml.readElementText());
                    } else {
                        m.forms.append(xml.readElementText());
                    }
                } else {
                    // Other children, such as source locations, are passed over with all they
                    // contain.
                    xml.skipCurrentElement();
                }
            }
            out.append(m);
        }
    }
    // The loop above also ends when the XML is malformed or cut short, so the error has to be
    // asked for separately.
    if (xml.hasError())
        *error = xml.errorString();
    return out;
}

// Gives the plain locale of a language, without a chosen territory. resolveLocale() compares its
// results with these. The switch has no default, so a compiler can point out an enumerator added
// later.
QLocale localeOf(Language language)
{
    switch (language) {
    case Language::Chinese:
        return QLocale(QLocale::Chinese);
    case Language::Korean:
        return QLocale(QLocale::Korean);
    case Language::English:
        break;
    }
    return QLocale(QLocale::English);
}

// CJK Unified Ideographs with their extensions and the compatibility block.
bool isIdeograph(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x323AF);
}

// Returns the first ideograph, or an empty string if there is none. The caller uses the emptiness
// as its verdict and the character in its message.
QString firstIdeograph(const QString &text)
{
    // In UTF-16 a character from U+20000 on takes two units. Going through UCS-4 joins them, so
    // the range test sees one value.
    for (char32_t c : text.toUcs4()) {
        if (isIdeograph(c))
            return QString::fromUcs4(&c, 1);
    }
    return {};
}

// Collects runs of ASCII digits as a set: "COM3, 9600, COM3" gives 3 and 9600. Order and
// repetition are lost, so a translation may move a figure or name it twice.
QSet<QString> numbersIn(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    QSet<QString> found;
    for (auto it = digits.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured());
    return found;
}

// The sentences of a Chinese text (ended by 。！？) or of a translation (ended by . ! ? before a
// space or the end).
QStringList chineseSentences(const QString &text)
{
    // The split consumes the closing mark. A text without one, such as a caption, counts as one
    // sentence.
    static const QRegularExpression end(QStringLiteral("[。！？]"));
    QStringList out = text.split(end, Qt::SkipEmptyParts);
    out.removeIf([](const QString &s) { return s.trimmed().isEmpty(); });
    return out;
}

QStringList translatedSentences(const QString &text)
{
    // The mark stays with its sentence, and it ends one only before a space or the end. "Done. Use
    // 1.5 now." therefore gives two sentences, and the point in 1.5 splits nothing.
    static const QRegularExpression end(QStringLiteral("(?<=[.!?])(\\s+|$)"));
    QStringList out = text.split(end, Qt::SkipEmptyParts);
    out.removeIf([](const QString &s) { return s.trimmed().isEmpty(); });
    return out;
}

// Answers one text the way Qt's own catalogues do, to see whether ours lets it through.
class OneTextTranslator final : public QTranslator {
public:
    QString translate(const char *, const char *sourceText, const char *, int) const override
    {
        // A null string tells Qt that this catalogue does not know the text, so the next
        // translator is asked. An empty string that is not null would count as an answer.
        return qstrcmp(sourceText, "Cancel") == 0 ? QStringLiteral("取消") : QString();
    }
    // No catalogue file is loaded, so the base class would call this translator empty, and
    // installing an empty one is reported as a failure.
    bool isEmpty() const override { return false; }
};

} // namespace

// Stands for a widget: tr() with a UTF-8 literal, as the screens write it.
class SignInCaption : public QObject {
    Q_OBJECT
public:
    // tr() passes this class's name as the context. installedTranslator() still expects the
    // translation, so the answer must not hang on the context.
    static QString title() { return tr("登录沃岚通"); }
    // A literal made of a known prefix and a known sentence. Through tr() too, both halves have to
    // come out translated.
    static QString failure() { return tr("加载失败：网络异常，请稍后重试"); }
};

// QTest runs the slots in the order they are declared. A slot ending in _data is no check of its
// own but fills the rows for the slot it is named after.
class LocalizationsTest : public QObject {
    Q_OBJECT

private slots:
    void everySourceTextIsTranslated();
    void translationFilesAreCurrent();
    void translationsAreWrittenOut();
    void tellingRows_data();
    void tellingRows();
    void prefixes_data();
    void prefixes();
    void prefixTable();
    void values_data();
    void values();
    void valueTable();
    void hotlineFollowsTheGivenNumber();
    void fallbacks_data();
    void fallbacks();
    void resolveLocale_data();
    void resolveLocale();
    void forSettings();
    void ago_data();
    void ago();
    void plurals_data();
    void plurals();
    void installedTranslator();
    void translatorLeavesOtherCataloguesAlone();
    void cliTranslate_data();
    void cliTranslate();
};

// Holds each .ts file against the compiled table in both directions, then the two languages
// against each other. A mismatch means that the file and the program no longer say the same.
void LocalizationsTest::everySourceTextIsTranslated()
{
    const struct {
        const char *file;
        const QHash<QString, QStringList> &loaded;
        int forms; // plural forms: English has one and other, Korean one
    } languages[] = {
        {"velmora_en.ts", VelmoraLocalizations::englishForms(), 2},
        {"velmora_ko.ts", VelmoraLocalizations::koreanForms(), 1},
    };
    QList<QSet<QString>> sources;
    for (const auto &l : languages) {
        QString error;
        const QList<TsMessage> messages =
            readTs(QStringLiteral(VELMORA_SOURCE_DIR "/translations/") + QLatin1String(l.file), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The checks below run once per message, so a file that yields almost none would pass
        // without having been checked.
        QVERIFY(messages.size() > 500);
        QHash<QString, QStringList> seen;
        for (const TsMessage &m : messages) {
            const QString where = QStringLiteral("%1 %2: %3").arg(QLatin1String(l.file), m.context, m.source);
            // A type such as "unfinished" means that the entry is not a finished translation;
            // finished entries carry no type.
            QVERIFY2(m.type.isEmpty(), qPrintable(where + QStringLiteral(" is ") + m.type));
            // A message with a count needs as many forms as its language has, two in English and
            // one in Korean. Any other message has exactly one.
            QCOMPARE(m.forms.size(), m.numerus ? l.forms : 1);
            for (const QString &form : m.forms)
                QVERIFY2(!form.trimmed().isEmpty(), qPrintable(where));
            // The tables answer whatever the context: a source text has one translation.
            if (seen.contains(m.source))
                QVERIFY2(seen.value(m.source) == m.forms, qPrintable(where + QStringLiteral(" differs elsewhere")));
            // A source text met again in another context has the same forms by now, so storing it
            // twice changes nothing and seen counts distinct source texts.
            seen.insert(m.source, m.forms);
            QVERIFY2(l.loaded.value(m.source) == m.forms, qPrintable(where + QStringLiteral(" not as compiled")));
        }
        // Each text of the file has been found in the table, so equal sizes mean that the table
        // holds nothing the file lacks.
        QCOMPARE(l.loaded.size(), seen.size());
        sources.append(QSet<QString>(seen.keyBegin(), seen.keyEnd()));
    }
    // Entry 0 is English and entry 1 is Korean. A text missing from the Korean file would show up
    // in English there, and one missing from the English file would stay Chinese.
    QCOMPARE(sources.at(0), sources.at(1));
    // Testing one set is enough here and below, because the two were just found equal.
    for (const char *listed : VelmoraLocalizations::listedSources())
        QVERIFY2(sources.at(0).contains(QString::fromUtf8(listed)), listed);
    // These constants are looked up by their whole text. If one is edited without its entry in the
    // files, it is shown untranslated.
    for (const char *text : {VelmoraTexts::kConsentSummary, VelmoraTexts::kConsentDeclined,
                             VelmoraTexts::kAccountDeletion, VelmoraTexts::kCopyright})
        QVERIFY2(sources.at(0).contains(QString::fromUtf8(text)), text);
}

void LocalizationsTest::translationFilesAreCurrent()
{
    // lupdate over the code changes neither file, and finds no tr() it cannot place.
    QProcess update;
    // Both output streams land in one text in the order they were written, and that text becomes
    // the failure message.
    update.setProcessChannelMode(QProcess::MergedChannels);
    update.start(QStringLiteral(VELMORA_SOURCE_DIR "/scripts/update-translations"), {QStringLiteral("--check")});
    // The script gets two minutes. The wait also fails at once if the script could not be started.
    QVERIFY2(update.waitForFinished(120000), "scripts/update-translations --check did not end");
    const QString output = QString::fromUtf8(update.readAll());
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    QVERIFY2(update.exitStatus() == QProcess::NormalExit && update.exitCode() == 0, qPrintable(output));
}

// Applies rules that hold for any good translation to each row of both tables, whatever the
// wording. The row is named in full on failure, because the loop gives QTest no row name of its
// own.
void LocalizationsTest::translationsAreWrittenOut()
{
    const struct {
        const char *name;
        const QHash<QString, QString> &table;
    } tables[] = {
        {"English", VelmoraLocalizations::englishTable()},
        {"Korean", VelmoraLocalizations::koreanTable()},
    };
    for (const auto &t : tables) {
        for (auto it = t.table.cbegin(); it != t.table.cend(); ++it) {
            const QString where = QStringLiteral("%1 row %2 → %3").arg(QLatin1String(t.name), it.key(), it.value());
            QVERIFY2(!it.value().trimmed().isEmpty(), qPrintable(where));
            // A leftover ideograph points to a part that was not translated. Korean passes because
            // Hangul lies outside the ranges in isIdeograph().
            QVERIFY2(firstIdeograph(it.value()).isEmpty(),
                     qPrintable(where + QStringLiteral(" holds ") + firstIdeograph(it.value())));
            // Figures (ports, lengths, status codes, point numbers) and line breaks carry meaning.
            QVERIFY2(numbersIn(it.value()).contains(numbersIn(it.key())), qPrintable(where));
            QVERIFY2(it.value().count(u'\n') == it.key().count(u'\n'), qPrintable(where));
            // No sentence is dropped, least of all a last one that says whom to ask.
            const QStringList sentences = chineseSentences(it.key());
            // More sentences are fine, fewer are not. "网络异常，请稍后重试" is one sentence by this count,
            // and its English, "Network error. Please try again later.", is two.
            QVERIFY2(translatedSentences(it.value()).size() >= sentences.size(), qPrintable(where));
            // One pattern serves both languages, since the loop passes through both tables. Case
            // is ignored because "Contact" often opens the sentence.
            static const QRegularExpression contact(QStringLiteral("contact|ask|연락|문의|요청"),
                                                    QRegularExpression::CaseInsensitiveOption);
            // Applies where a text of several sentences ends by telling the user to contact
            // someone (联系). The translation's own last sentence must then say so; a mention
            // further up does not count.
            if (sentences.size() > 1 && sentences.last().contains(u"联系"))
                QVERIFY2(contact.match(translatedSentences(it.value()).last()).hasMatch(), qPrintable(where));
        }
    }
}

// Whole texts written out in three languages. The checks above look only at the form of a row;
// these rows also pin its wording, so a changed translation in the tables has to be changed here
// too.
void LocalizationsTest::tellingRows_data()
{
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("korean");

    QTest::newRow("account disabled")
        << QStringLiteral(
               "您的账号已被企业管理员停用，已失去访问企业网络资源的权限，连接已断开。如有疑问请联系企业管理员。")
        << QStringLiteral(
               "Your account has been disabled by your organization administrator. Access to corporate network "
               "resources has been revoked and the connection has been closed. If you have any questions, contact "
               "your organization administrator.")
        << QStringLiteral("조직 관리자가 계정을 비활성화하여 기업 네트워크 리소스 접근 권한이 회수되고 연결이 "
                          "종료되었습니다. 문의 사항은 조직 관리자에게 연락하세요.");
    QTest::newRow("organization disabled")
        << QStringLiteral("您所属的企业已被停用，已失去访问企业网络资源的权限，连接已断开。请联系管理员。")
        << QStringLiteral("Your organization has been disabled. Access to corporate network resources has been revoked "
                          "and the connection has been closed. Contact your administrator.")
        << QStringLiteral("소속 조직이 비활성화되어 기업 네트워크 리소스 접근 권한이 회수되고 연결이 종료되었습니다. "
                          "관리자에게 연락하세요.");
    QTest::newRow("membership revoked")
        << QStringLiteral("您在该企业的成员身份已被停用或移除，已失去访问该企业网络资源的权限，连接已断开。")
        << QStringLiteral("Your membership in this organization has been disabled or removed. Access to this "
                          "organization's network resources has been revoked and the connection has been closed.")
        << QStringLiteral("이 조직의 멤버 자격이 비활성화되거나 제거되어 네트워크 리소스 접근 권한이 회수되고 연결이 "
                          "종료되었습니다.");
    QTest::newRow("device disabled")
        << QStringLiteral("当前终端已被管理员停用，已失去访问企业网络资源的权限，连接已断开。请联系企业管理员恢复。")
        << QStringLiteral(
               "This device has been disabled by an administrator. Access to corporate network resources has "
               "been revoked and the connection has been closed. Ask your organization administrator to restore it.")
        << QStringLiteral("관리자가 이 단말을 비활성화하여 기업 네트워크 리소스 접근 권한이 회수되고 연결이 "
                          "종료되었습니다. 조직 관리자에게 복구를 요청하세요.");
    QTest::newRow("network error") << QStringLiteral("网络异常，请稍后重试")
                                   << QStringLiteral("Network error. Please try again later.")
                                   << QStringLiteral("네트워크 오류입니다. 잠시 후 다시 시도하세요.");
    QTest::newRow("account and password")
        << QStringLiteral("请输入账号和密码") << QStringLiteral("Enter your account and password")
        << QStringLiteral("계정과 비밀번호를 입력하세요");
    QTest::newRow("sign in") << QStringLiteral("登录沃岚通") << QStringLiteral("Sign in to Velmora")
                             << QStringLiteral("벨모라 로그인");
    QTest::newRow("product name") << QStringLiteral("沃岚通") << QStringLiteral("Velmora") << QStringLiteral("벨모라");
}

void LocalizationsTest::tellingRows()
{
    QFETCH(QString, chinese);
    QFETCH(QString, english);
    QFETCH(QString, korean);
    // In Chinese the source text is the answer, so it must come back unchanged.
    QCOMPARE(VelmoraLocalizations(QLocale(QLocale::Chinese)).text(chinese), chinese);
    QCOMPARE(VelmoraLocalizations(QLocale(QLocale::English)).text(chinese), english);
    QCOMPARE(VelmoraLocalizations(QLocale(QLocale::Korean)).text(chinese), korean);
}

void LocalizationsTest::prefixes_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");

    // Every appending row of the built-in table: the rest is a server message that no table
    // knows, so it stays as it is.
    const QString rest = QStringLiteral("设备离线 (code 7)");
    // Three rows are made for each appending prefix, so a prefix added to the table is covered
    // without touching this function.
    for (const auto &row : VelmoraLocalizations::prefixRows()) {
        // Rows of other kinds do not simply keep what follows the prefix, so the expectation built
        // here would not fit them. Fixed sentences and the hotline have rows of their own below.
        if (row.kind != VelmoraLocalizations::PrefixKind::Append)
            continue;
        const QString source = QString::fromUtf8(row.prefix) + rest;
        QTest::addRow("en %s", row.prefix) << Language::English << source << QString::fromUtf8(row.english) + rest;
        QTest::addRow("ko %s", row.prefix) << Language::Korean << source << QString::fromUtf8(row.korean) + rest;
        QTest::addRow("zh %s", row.prefix) << Language::Chinese << source << source;
    }
    // The rows above take both sides from the table and would follow a wrong entry. This one and
    // the next two are spelled out by hand.
    QTest::newRow("en load failed") << Language::English << QStringLiteral("加载失败：") + rest
                                    << QStringLiteral("Load failed: ") + rest;
    QTest::newRow("ko send failed") << Language::Korean << QStringLiteral("发送失败：") + rest
                                    << QStringLiteral("전송 실패: ") + rest;
    QTest::newRow("en unable to connect")
        << Language::English << QStringLiteral("无法建立连接：") + rest << QStringLiteral("Unable to connect: ") + rest;

    // What follows the prefix is looked up in its turn. Here it is a known sentence, so both
    // halves are translated.
    QTest::newRow("en rest translated") << Language::English << QStringLiteral("加载失败：网络异常，请稍后重试")
                                        << QStringLiteral("Load failed: Network error. Please try again later.");
    QTest::newRow("ko rest translated") << Language::Korean << QStringLiteral("加载失败：网络异常，请稍后重试")
                                        << QStringLiteral(
                                               "불러오기 실패: 네트워크 오류입니다. 잠시 후 다시 시도하세요.");
    // Two prefixes and a known sentence in a chain. The rest after the first prefix starts with a
    // prefix again, so the lookup has to repeat until the remaining text has none.
    QTest::newRow("en prefix in the rest")
        << Language::English << QStringLiteral("操作失败：获取接入配置失败：后端未返回配置")
        << QStringLiteral(
               "Operation failed: Failed to get access configuration: No configuration was returned by the server");
    QTest::newRow("ko prefix in the rest")
        << Language::Korean << QStringLiteral("保存失败：网络错误：请求过于频繁，请稍后再试")
        << QStringLiteral("저장 실패: 네트워크 오류: 요청이 너무 많습니다. 잠시 후 다시 시도하세요.");
    // The prefix alone still matches, and the blank after the English colon stays even with
    // nothing behind it.
    QTest::newRow("en empty rest") << Language::English << QStringLiteral("吊销失败：")
                                   << QStringLiteral("Revocation failed: ");
    // The known prefix 加载失败： begins at the third character here, so it must not match and the text
    // stays whole.
    QTest::newRow("prefix only at the start")
        << Language::English << QStringLiteral("设备加载失败：超时") << QStringLiteral("设备加载失败：超时");

    QTest::newRow("en fixed sentence") << Language::English << QStringLiteral("网络错误，请稍后重试")
                                       << QStringLiteral("Network error. Please try again later.");
    // For a fixed sentence the rest is dropped, even when it holds a detail such as the 502 here.
    QTest::newRow("en fixed sentence ignores the rest")
        << Language::English << QStringLiteral("网络错误，请稍后重试（502 网关错误）")
        << QStringLiteral("Network error. Please try again later.");
    QTest::newRow("ko fixed sentence ignores the rest")
        << Language::Korean << QStringLiteral("网络错误，请稍后重试。")
        << QStringLiteral("네트워크 오류입니다. 잠시 후 다시 시도하세요.");

    // The hotline number is part of the prefix that has to match, so the sources are built from
    // the same constant that the tables use by default.
    const QString hotline = QString::fromLatin1(Settings::kSupportHotline);
    const QString stillOffline = QStringLiteral("仍未上线, 请联系客服 %1, 并提供设备序列号 ").arg(hotline);
    QTest::newRow("en hotline")
        << Language::English << stillOffline + QStringLiteral("VL8A21C0。")
        << QStringLiteral("Still offline? Contact support at %1 and provide the device serial number VL8A21C0.")
               .arg(hotline);
    // Each Chinese full stop in the rest becomes a plain one, not just the last. The word between
    // them is in no table and stays: "VL8A21C0。谢谢。" turns into "VL8A21C0.谢谢.".
    QTest::newRow("ko hotline every full stop")
        << Language::Korean << stillOffline + QStringLiteral("VL8A21C0。谢谢。")
        << QStringLiteral("여전히 연결되지 않으면 고객센터 %1로 연락해 기기 일련번호를 알려주세요 VL8A21C0.谢谢.")
               .arg(hotline);
    // The rest is itself a known sentence, so it is translated before it is put behind the hotline
    // text.
    QTest::newRow("en hotline rest translated first")
        << Language::English << stillOffline + QStringLiteral("网络异常，请稍后重试")
        << QStringLiteral(
               "Still offline? Contact support at %1 and provide the device serial number Network error. Please try "
               "again later.")
               .arg(hotline);
    // Chinese keeps its own full stops; the replacement belongs to the translated languages.
    QTest::newRow("zh hotline") << Language::Chinese << stillOffline + QStringLiteral("VL8A21C0。")
                                << stillOffline + QStringLiteral("VL8A21C0。");
}

void LocalizationsTest::prefixes()
{
    QFETCH(Language, language);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    QCOMPARE(VelmoraLocalizations(localeOf(language)).text(source), expected);
}

// Checks the prefix table as a whole. Rows are tried in order, so where a row stands matters as
// much as what it says.
void LocalizationsTest::prefixTable()
{
    const auto rows = VelmoraLocalizations::prefixRows();
    QVERIFY(!rows.empty());
    for (qsizetype i = 0; i < qsizetype(rows.size()); ++i) {
        const auto &row = rows[i];
        // Tests the first byte of each translation, so an empty one fails.
        QVERIFY2(*row.english != 0 && *row.korean != 0, row.prefix);
        // A row behind one whose prefix starts it could never match.
        for (qsizetype j = 0; j < i; ++j)
            QVERIFY2(!QString::fromUtf8(row.prefix).startsWith(QString::fromUtf8(rows[j].prefix)), row.prefix);
        // Each row is reached and shows its own translation.
        const QString source =
            QString::fromUtf8(row.prefix)
                .replace(QStringLiteral("{hotline}"), QString::fromLatin1(Settings::kSupportHotline)) +
            QStringLiteral("A1");
        // Chinese is left out, since it shows the source and never reaches a row's translation.
        for (const Language language : {Language::English, Language::Korean}) {
            const QString shown = VelmoraLocalizations(localeOf(language)).text(source);
            // Only the beginning is compared: an appending row has A1 behind its translation,
            // while a fixed sentence has dropped it.
            QVERIFY2(shown.startsWith(
                         QString::fromUtf8(language == Language::English ? row.english : row.korean)
                             .replace(QStringLiteral("{hotline}"), QString::fromLatin1(Settings::kSupportHotline))),
                     qPrintable(shown));
        }
    }
}

void LocalizationsTest::values_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");

    // The sources below come from the bridge's own functions where possible. If the wording
    // changes there, it no longer matches its row in the table and the check fails.
    const auto fromBridge = [](const std::string &text) { return QString::fromStdString(text); };
    // A path with blanks and characters that mean something in an expression.
    const QString path = QStringLiteral("/home/li wei/.local/share/velmora/vcom/CNCB0 (2)+$");
    QTest::newRow("en port not opened") << Language::English
                                        << fromBridge(bridge::openFailedText(path.toStdString(), 2))
                                        << QStringLiteral("Failed to open %1 (error 2)").arg(path);
    // The port name reads \\.\CNCB3 once the C++ escapes are resolved. Its backslashes have to
    // pass through the matching and the filling in as they are.
    QTest::newRow("ko port not opened") << Language::Korean << fromBridge(bridge::openFailedText("\\\\.\\CNCB3", 121))
                                        << QStringLiteral("\\\\.\\CNCB3 열기 실패 (오류 121)");
    QTest::newRow("zh port not opened") << Language::Chinese << fromBridge(bridge::openFailedText("/dev/pts/3", 13))
                                        << QStringLiteral("打开 /dev/pts/3 失败 (错误 13)");
    // Two values sit side by side with only a colon between them, and each has to end up in its
    // own place.
    QTest::newRow("en gateway unreachable")
        << Language::English << fromBridge(bridge::unreachableText("10.77.0.10", 4001))
        << QStringLiteral("Cannot reach 10.77.0.10:4001; retrying (the device is offline or the tunnel is down)");
    QTest::newRow("ko gateway unreachable")
        << Language::Korean << fromBridge(bridge::unreachableText("gw.example", 502))
        << QStringLiteral(
               "gw.example:502에 연결할 수 없어 다시 시도하는 중 (기기가 오프라인이거나 터널이 연결되지 않음)");
    // A value that looks like a hole of the translation stays a value.
    QTest::newRow("en value holding a hole")
        << Language::English << QStringLiteral("端口对已提交但 COM%2 迟迟未出现。输出：%1 done")
        << QStringLiteral("The port pair was requested but COM%2 has not appeared. Output: %1 done");
    // Prefix and values work together: the rest, 退出码 5, is a text with a value of its own and
    // becomes "exit code 5".
    QTest::newRow("en value translated inside a prefix")
        << Language::English << QStringLiteral("虚拟串口驱动操作失败：退出码 5")
        << QStringLiteral("Virtual serial port driver operation failed: exit code 5");
    QTest::newRow("ko bridge failure") << Language::Korean << fromBridge(bridge::failureText("poll"))
                                       << QStringLiteral("브리지 오류: poll");
    // Only a whole text matches.
    QTest::newRow("more before the text") << Language::English << QStringLiteral("无法打开 /dev/pts/3 失败 (错误 13)")
                                          << QStringLiteral("无法打开 /dev/pts/3 失败 (错误 13)");
    QTest::newRow("more after the text") << Language::English
                                         << QStringLiteral("打开 /dev/pts/3 失败 (错误 13)，请重试")
                                         << QStringLiteral("打开 /dev/pts/3 失败 (错误 13)，请重试");
}

void LocalizationsTest::values()
{
    QFETCH(Language, language);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    QCOMPARE(VelmoraLocalizations(localeOf(language)).text(source), expected);
}

void LocalizationsTest::valueTable()
{
    // Counts the numbered places %1 to %9. The %n of a plural text is not one of them.
    static const QRegularExpression hole(QStringLiteral("%[1-9]"));
    // Returns a sorted list, not a set: a translation may put %2 ahead of %1, but using one of
    // them twice or leaving one out changes the list.
    const auto holes = [](const char *text) {
        QStringList found;
        for (auto it = hole.globalMatch(QString::fromUtf8(text)); it.hasNext();)
            found << it.next().captured();
        found.sort();
        return found;
    };
    for (const auto &row : VelmoraLocalizations::patternRows()) {
        // Each translation puts back every value of its source, and only those.
        QVERIFY2(!holes(row.source).isEmpty(), row.source);
        // A place missing from a translation would lose its value, and an extra one would be shown
        // to the user as it stands.
        QCOMPARE(holes(row.english), holes(row.source));
        QCOMPARE(holes(row.korean), holes(row.source));
        // Each row is reached: filled with values, its source shows its own translation.
        QString source = QString::fromUtf8(row.source);
        QString english = QString::fromUtf8(row.english);
        // Puts v1 for %1, v2 for %2 and so on into both texts. A source "打开 %1 失败" would be asked
        // as "打开 v1 失败", and the English must come back with the same v1 in its place.
        for (const QString &h : holes(row.source)) {
            source.replace(h, QStringLiteral("v") + h.mid(1));
            english.replace(h, QStringLiteral("v") + h.mid(1));
        }
        QCOMPARE(VelmoraLocalizations(QLocale(QLocale::English)).text(source), english);
    }
}

void LocalizationsTest::hotlineFollowsTheGivenNumber()
{
    // The number given here takes the place of the default hotline in both the source and the
    // translation. It holds a plus sign and parentheses, so it has to be matched as plain
    // characters and not as an expression.
    const VelmoraLocalizations english(QLocale(QLocale::English), QStringLiteral("(+86)010-5555-0100"));
    QCOMPARE(english.text(QStringLiteral("仍未上线, 请联系客服 (+86)010-5555-0100, 并提供设备序列号 A1。")),
             QStringLiteral(
                 "Still offline? Contact support at (+86)010-5555-0100 and provide the device serial number A1."));
    // Another number is not this client's sentence and is left alone.
    const QString other = QStringLiteral("仍未上线, 请联系客服 %1, 并提供设备序列号 A1。")
                              .arg(QString::fromLatin1(Settings::kSupportHotline));
    // Nothing is replaced in part: if the number differs, the whole sentence stays Chinese, down
    // to its full stop.
    QCOMPARE(english.text(other), other);
}

// The order is the language's own table, then English for Korean, then the source text. English
// never borrows from Korean. The sources are the keys of the small tables in fallbacks().
void LocalizationsTest::fallbacks_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ko own row") << Language::Korean << QStringLiteral("两种都有") << QStringLiteral("둘 다 있음");
    QTest::newRow("ko falls back to en") << Language::Korean << QStringLiteral("只有英文")
                                         << QStringLiteral("English only");
    // The prefix is Korean and the rest English in one text, so the fallback is decided for each
    // part. The built-in prefixes stay in force although the tables were replaced.
    QTest::newRow("ko rest falls back to en")
        << Language::Korean << QStringLiteral("加载失败：只有英文") << QStringLiteral("불러오기 실패: English only");
    QTest::newRow("en ignores ko") << Language::English << QStringLiteral("只有韩文") << QStringLiteral("只有韩文");
    QTest::newRow("en own row") << Language::English << QStringLiteral("两种都有") << QStringLiteral("Both");
    QTest::newRow("ko unknown stays") << Language::Korean << QStringLiteral("未知的文字")
                                      << QStringLiteral("未知的文字");
    QTest::newRow("en unknown stays") << Language::English << QStringLiteral("未知的文字")
                                      << QStringLiteral("未知的文字");
    QTest::newRow("zh ignores tables") << Language::Chinese << QStringLiteral("两种都有") << QStringLiteral("两种都有");
}

void LocalizationsTest::fallbacks()
{
    QFETCH(Language, language);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    // One text is in both tables and one in each table alone, which covers each step of the
    // fallback.
    const QHash<QString, QString> english{{QStringLiteral("两种都有"), QStringLiteral("Both")},
                                          {QStringLiteral("只有英文"), QStringLiteral("English only")}};
    const QHash<QString, QString> korean{{QStringLiteral("两种都有"), QStringLiteral("둘 다 있음")},
                                         {QStringLiteral("只有韩文"), QStringLiteral("한국어만")}};
    QCOMPARE(VelmoraLocalizations(localeOf(language), english, korean).text(source), expected);

    // The built-in tables leave a text they do not know in Chinese as well.
    const QString unknown = QStringLiteral("这句话不在任何表里");
    // Asked again with the built-in tables, so that the answer is shown not to come from the small
    // ones.
    QCOMPARE(VelmoraLocalizations(localeOf(language)).text(unknown), unknown);
}

void LocalizationsTest::resolveLocale_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Language>("expected");

    QTest::newRow("zh_CN") << QStringLiteral("zh_CN") << Language::Chinese;
    QTest::newRow("zh_TW") << QStringLiteral("zh_TW") << Language::Chinese;
    // The language alone decides; script and territory are accepted but play no part.
    QTest::newRow("zh-Hant-HK") << QStringLiteral("zh-Hant-HK") << Language::Chinese;
    QTest::newRow("zh alone") << QStringLiteral("zh") << Language::Chinese;
    QTest::newRow("POSIX zh_CN.UTF-8") << QStringLiteral("zh_CN.UTF-8") << Language::Chinese;
    QTest::newRow("ko_KR") << QStringLiteral("ko_KR") << Language::Korean;
    QTest::newRow("ko-KP") << QStringLiteral("ko-KP") << Language::Korean;
    // The blanks around the name and the encoding behind the point both have to be ignored.
    QTest::newRow("POSIX ko_KR.UTF-8") << QStringLiteral(" ko_KR.UTF-8 ") << Language::Korean;
    QTest::newRow("ja") << QStringLiteral("ja") << Language::English;
    QTest::newRow("ja_JP") << QStringLiteral("ja_JP") << Language::English;
    QTest::newRow("en_GB") << QStringLiteral("en_GB") << Language::English;
    QTest::newRow("fr_FR@euro") << QStringLiteral("fr_FR@euro") << Language::English;
    // Any language other than Chinese and Korean leads to English, an outdated language code
    // included.
    QTest::newRow("deprecated iw") << QStringLiteral("iw_IL") << Language::English;
    QTest::newRow("C") << QStringLiteral("C") << Language::English;
    // Given no name, this function answers English. An empty locale in the settings means
    // something else, as forSettings() shows.
    QTest::newRow("none") << QString() << Language::English;
    QTest::newRow("not a locale") << QStringLiteral("klingon!") << Language::English;
}

void LocalizationsTest::resolveLocale()
{
    QFETCH(QString, name);
    QFETCH(Language, expected);
    const QLocale resolved = VelmoraLocalizations::resolveLocale(name);
    // Compared with the plain locale of the language, so zh_TW and zh_CN must resolve to the same
    // one.
    QCOMPARE(resolved, localeOf(expected));
    QVERIFY(VelmoraLocalizations::isSupported(resolved));

    if (name.isEmpty())
        return;
    // Built from a QLocale, the instance resolves the same way.
    const VelmoraLocalizations l(
        QLocale(name.trimmed().section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0)));
    // The name was trimmed and cut at the point and the at sign first: " ko_KR.UTF-8 " went in as
    // ko_KR and "fr_FR@euro" as fr_FR.
    QCOMPARE(l.language(), expected);
    QCOMPARE(l.isChinese(), expected == Language::Chinese);
    QCOMPARE(l.isKorean(), expected == Language::Korean);
    QCOMPARE(l.locale(), resolved);
}

void LocalizationsTest::forSettings()
{
    Settings settings;
    settings.locale = QStringLiteral("ko_KR");
    settings.supportHotline = QStringLiteral("(+86)021-5555-0199");
    // Both the language and the hotline have to be taken from the settings; the text below matches
    // only if the number arrived too.
    const auto korean = VelmoraLocalizations::forSettings(settings);
    QVERIFY(korean.isKorean());
    QCOMPARE(
        korean.text(QStringLiteral("仍未上线, 请联系客服 (+86)021-5555-0199, 并提供设备序列号 X。")),
        QStringLiteral("여전히 연결되지 않으면 고객센터 (+86)021-5555-0199로 연락해 기기 일련번호를 알려주세요 X."));

    settings.locale = QStringLiteral("zh_TW");
    QVERIFY(VelmoraLocalizations::forSettings(settings).isChinese());
    settings.locale = QStringLiteral("de_DE");
    QCOMPARE(VelmoraLocalizations::forSettings(settings).language(), Language::English);

    // An empty locale means to follow the system. The expectation is worked out from the system
    // locale as well, so the check holds on any machine.
    settings.locale.clear();
    QCOMPARE(VelmoraLocalizations::forSettings(settings).locale(),
             VelmoraLocalizations::resolveLocale(QLocale::system()));

    QVERIFY(VelmoraLocalizations::isSupported(QLocale(QStringLiteral("zh_TW"))));
    QVERIFY(VelmoraLocalizations::isSupported(QLocale(QStringLiteral("en_AU"))));
    QVERIFY(VelmoraLocalizations::isSupported(QLocale(QStringLiteral("ko"))));
    QVERIFY(!VelmoraLocalizations::isSupported(QLocale(QStringLiteral("ja_JP"))));
    // "Supported" asks whether the language itself is offered, not whether resolving gives a
    // result. The C locale and Japanese both resolve to English, yet neither is supported.
    QVERIFY(!VelmoraLocalizations::isSupported(QLocale::c()));
}

// The age is cut down, never rounded, to the largest unit that fits: seconds below 60 s, minutes
// below 3600 s, hours below 86400 s, and days from there on.
void LocalizationsTest::ago_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("expected");

    // A negative age arises when a time lies ahead of the clock. It gets words of its own, while
    // zero already counts as seconds.
    QTest::newRow("en negative") << Language::English << qint64(-1) << QStringLiteral("Just now");
    QTest::newRow("en zero") << Language::English << qint64(0) << QStringLiteral("0s ago");
    QTest::newRow("en 59 s") << Language::English << qint64(59'000) << QStringLiteral("59s ago");
    QTest::newRow("en 59.999 s truncated") << Language::English << qint64(59'999) << QStringLiteral("59s ago");
    QTest::newRow("en 60 s") << Language::English << qint64(60'000) << QStringLiteral("1m ago");
    QTest::newRow("en 3599 s") << Language::English << qint64(3'599'000) << QStringLiteral("59m ago");
    QTest::newRow("en 3600 s") << Language::English << qint64(3'600'000) << QStringLiteral("1h ago");
    // One millisecond short of a day: 86399 whole seconds divided by 3600 give 23 hours.
    QTest::newRow("en just under a day") << Language::English << qint64(86'399'999) << QStringLiteral("23h ago");
    QTest::newRow("en one day") << Language::English << qint64(86'400'000) << QStringLiteral("1d ago");
    QTest::newRow("en 47 h") << Language::English << qint64(47 * 3'600'000LL) << QStringLiteral("1d ago");
    // Days are the largest unit, so a year stays 365 days.
    QTest::newRow("en a year") << Language::English << qint64(365 * 86'400'000LL) << QStringLiteral("365d ago");

    // A minute and a half ahead is still "just now"; the sign is not dropped to make it a minute
    // ago.
    QTest::newRow("zh negative") << Language::Chinese << qint64(-90'000) << QStringLiteral("刚刚");
    QTest::newRow("zh 59 s") << Language::Chinese << qint64(59'000) << QStringLiteral("59 秒前");
    QTest::newRow("zh 119 s") << Language::Chinese << qint64(119'000) << QStringLiteral("1 分钟前");
    QTest::newRow("zh 2 h") << Language::Chinese << qint64(7'200'000) << QStringLiteral("2 小时前");
    QTest::newRow("zh 3 d") << Language::Chinese << qint64(3 * 86'400'000LL) << QStringLiteral("3 天前");

    QTest::newRow("ko negative") << Language::Korean << qint64(-1) << QStringLiteral("방금");
    QTest::newRow("ko 59 s") << Language::Korean << qint64(59'000) << QStringLiteral("59초 전");
    QTest::newRow("ko 61 s") << Language::Korean << qint64(61'000) << QStringLiteral("1분 전");
    QTest::newRow("ko 5 h") << Language::Korean << qint64(5 * 3'600'000LL + 59'000) << QStringLiteral("5시간 전");
    QTest::newRow("ko 2 d") << Language::Korean << qint64(2 * 86'400'000LL + 1) << QStringLiteral("2일 전");
}

void LocalizationsTest::ago()
{
    QFETCH(Language, language);
    QFETCH(qint64, ms);
    QFETCH(QString, expected);
    QCOMPARE(VelmoraLocalizations(localeOf(language)).ago(std::chrono::milliseconds(ms)), expected);
}

void LocalizationsTest::plurals_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    // English has a form for one and one for every other count; Korean and Chinese one form.
    QTest::newRow("en 0") << "en_US" << 0 << "0 devices · {online} online";
    QTest::newRow("en 1") << "en_US" << 1 << "1 device · {online} online";
    QTest::newRow("en 2") << "en_US" << 2 << "2 devices · {online} online";
    // The singular is for exactly 1 and not for numbers that end in 1. The {online} in the text is
    // no count for Qt and stays as written.
    QTest::newRow("en 21") << "en_US" << 21 << "21 devices · {online} online";
    QTest::newRow("ko 1") << "ko_KR" << 1 << "기기 1대 · 온라인 {online}대";
    QTest::newRow("ko 2") << "ko_KR" << 2 << "기기 2대 · 온라인 {online}대";
    QTest::newRow("zh 1") << "zh_CN" << 1 << "1 台 · 在线 {online} 台";
    QTest::newRow("zh 2") << "zh_CN" << 2 << "2 台 · 在线 {online} 台";
}

void LocalizationsTest::plurals()
{
    QFETCH(QString, locale);
    QFETCH(int, n);
    QFETCH(QString, expected);
    VelmoraTranslator translator{VelmoraLocalizations(QLocale(locale))};
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // A failing QCOMPARE returns from the function at once. The guard removes the translator on
    // that path too, and it runs before the translator, declared earlier, is destroyed.
    const auto removed = qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });
    // Through Qt as a screen asks (Qt puts the count in), and with the context the file gives it.
    QCOMPARE(QCoreApplication::translate("DevicesTab", "%n 台 · 在线 {online} 台", nullptr, n), expected);
    // The same text asked with another context has to give the same form for the count.
    QCOMPARE(Velmora::tr("%n 台 · 在线 {online} 台", nullptr, n), expected);
    // Without a count the first form stands, as lupdate's tables hold it.
    const QString first = VelmoraLocalizations(QLocale(locale)).text(QStringLiteral("%n 台 · 在线 {online} 台"));
    QCOMPARE(first.contains(u"%n"), true);
}

void LocalizationsTest::installedTranslator()
{
    const QString loadFailed = QStringLiteral("加载失败：网络异常，请稍后重试");
    const QString unknown = QStringLiteral("这句话不在任何表里");
    {
        // The inner block limits the translator's life; its end is what the two checks after the
        // block rely on.
        VelmoraTranslator english(VelmoraLocalizations(QLocale(QStringLiteral("en_US"))));
        QVERIFY(QCoreApplication::installTranslator(&english));
        // No screen has this context name. The translation comes all the same, since only the
        // source text counts.
        QCOMPARE(QCoreApplication::translate("AnyScreen", "登录沃岚通"), QStringLiteral("Sign in to Velmora"));
        QCOMPARE(SignInCaption::title(), QStringLiteral("Sign in to Velmora"));
        QCOMPARE(SignInCaption::failure(), QStringLiteral("Load failed: Network error. Please try again later."));
        // velmoraTr() takes a text that exists only at run time, such as a server message, and
        // must answer like tr() does for a literal.
        QCOMPARE(velmoraTr(loadFailed), QStringLiteral("Load failed: Network error. Please try again later."));
        QCOMPARE(velmoraTr(unknown), unknown);
        QCOMPARE(velmoraTr(QString::fromUtf8(VelmoraTexts::kCopyright)),
                 QStringLiteral("© 2026 Velmora. All rights reserved."));
    }
    // Destroying a translator removes it.
    QCOMPARE(SignInCaption::title(), QStringLiteral("登录沃岚通"));
    // With no translator installed, the text comes back as it was given.
    QCOMPARE(velmoraTr(loadFailed), loadFailed);

    VelmoraTranslator korean(VelmoraLocalizations(QLocale(QStringLiteral("ko_KR"))));
    QCoreApplication::installTranslator(&korean);
    QCOMPARE(SignInCaption::title(), QStringLiteral("벨모라 로그인"));
    QCOMPARE(velmoraTr(QStringLiteral("网络异常，请稍后重试")),
             QStringLiteral("네트워크 오류입니다. 잠시 후 다시 시도하세요."));
    // Taken out before the Chinese one goes in. Qt passes from one installed translator to the
    // next, and Korean must not answer for it.
    QCoreApplication::removeTranslator(&korean);

    VelmoraTranslator chinese(VelmoraLocalizations(QLocale(QStringLiteral("zh_TW"))));
    QCoreApplication::installTranslator(&chinese);
    QCOMPARE(SignInCaption::title(), QStringLiteral("登录沃岚通"));
    QCOMPARE(velmoraTr(loadFailed), loadFailed);
    QCoreApplication::removeTranslator(&chinese);

    // install() builds the translator from the settings and hands it to the application.
    Settings settings;
    settings.locale = QStringLiteral("en_GB");
    // The pointer turns null when the object is destroyed, so it never dangles. The translator has
    // the application as its parent, which would otherwise delete it only at the very end.
    QPointer<VelmoraTranslator> installed = VelmoraTranslator::install(*QCoreApplication::instance(), settings);
    QVERIFY(installed);
    QCOMPARE(installed->parent(), QCoreApplication::instance());
    QCOMPARE(velmoraTr(QStringLiteral("沃岚通")), QStringLiteral("Velmora"));
    // Deleting it also removes it from the application. Left in place, it would go on translating
    // in the checks that follow.
    delete installed.data();
    QCOMPARE(velmoraTr(QStringLiteral("沃岚通")), QStringLiteral("沃岚通"));
}

void LocalizationsTest::translatorLeavesOtherCataloguesAlone()
{
    OneTextTranslator qtCatalogue;
    // Installed first and therefore asked last, because Qt tries the newest translator first. Ours
    // gets the question before this one in each round.
    QCoreApplication::installTranslator(&qtCatalogue);
    for (const char *name : {"zh_CN", "en_US", "ko_KR"}) {
        VelmoraTranslator ours(VelmoraLocalizations(QLocale(QString::fromLatin1(name))));
        QCoreApplication::installTranslator(&ours);
        // Passes only if ours returned a null string for a text it does not know. Handing back the
        // source text, as velmoraTr() does, would end the search and hide Qt's own translation.
        QVERIFY2(QCoreApplication::translate("QPlatformTheme", "Cancel") == QStringLiteral("取消"), name);
        // Asks ours directly. QCOMPARE takes null and empty strings as equal, so it is the check
        // above that tells them apart.
        QCOMPARE(ours.translate("QPlatformTheme", "Cancel"), QString());
    }
    QCoreApplication::removeTranslator(&qtCatalogue);
}

// Rows with exit code 0 expect the translation and a line end on the standard output. Rows with
// exit code 2 are wrong calls, which must print nothing there.
void LocalizationsTest::cliTranslate_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");

    const QString t = QStringLiteral("translate");
    QTest::newRow("en prefix") << QStringList{t, QStringLiteral("--lang"), QStringLiteral("en"),
                                              QStringLiteral("加载失败：网络异常，请稍后重试")}
                               << 0 << QStringLiteral("Load failed: Network error. Please try again later.\n");
    // The language may be joined to its option by an equals sign or follow as the next argument.
    QTest::newRow("ko row") << QStringList{t, QStringLiteral("--lang=ko"), QStringLiteral("登录沃岚通")} << 0
                            << QStringLiteral("벨모라 로그인\n");
    // The option may also come after the text.
    QTest::newRow("zh unchanged") << QStringList{t, QStringLiteral("登录沃岚通"), QStringLiteral("--lang"),
                                                 QStringLiteral("zh")}
                                  << 0 << QStringLiteral("登录沃岚通\n");
    // After a bare "--" an argument is a text even if it begins with dashes. An unknown text is no
    // error and is printed as it came.
    QTest::newRow("en unknown text") << QStringList{t, QStringLiteral("--lang"), QStringLiteral("en"),
                                                    QStringLiteral("--"), QStringLiteral("--不认识")}
                                     << 0 << QStringLiteral("--不认识\n");
    QTest::newRow("no language") << QStringList{t, QStringLiteral("登录沃岚通")} << 2 << QString();
    QTest::newRow("language without value")
        << QStringList{t, QStringLiteral("登录"), QStringLiteral("--lang")} << 2 << QString();
    // Unlike resolveLocale(), which turns ja into English, the command refuses a language it does
    // not have.
    QTest::newRow("unsupported language")
        << QStringList{t, QStringLiteral("--lang"), QStringLiteral("ja"), QStringLiteral("登录")} << 2 << QString();
    // A second language is refused; neither the first nor the last one wins.
    QTest::newRow("two languages") << QStringList{t, QStringLiteral("--lang"), QStringLiteral("en"),
                                                  QStringLiteral("--lang=ko"), QStringLiteral("登录")}
                                   << 2 << QString();
    QTest::newRow("no text") << QStringList{t, QStringLiteral("--lang"), QStringLiteral("en")} << 2 << QString();
    // The text has to be one argument, so a sentence with blanks must be quoted in the shell.
    QTest::newRow("two texts") << QStringList{t, QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("登录"),
                                              QStringLiteral("密码")}
                               << 2 << QString();
    QTest::newRow("unknown option") << QStringList{t, QStringLiteral("--language"), QStringLiteral("en"),
                                                   QStringLiteral("登录")}
                                    << 2 << QString();
}

void LocalizationsTest::cliTranslate()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, out);

    QProcess cli;
    // The arguments are UTF-8 whatever the locale of the calling shell.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides the other locale variables, so the command runs in the C locale whatever
    // the machine has set.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    cli.setProcessEnvironment(env);
    cli.start(QStringLiteral(VELMORA_BINARY_DIR "/cli/velmora-cli"), args);
    // Also fails if the program could not be started, and the error string then says why.
    QVERIFY2(cli.waitForFinished(30'000), qPrintable(cli.errorString()));
    // A crash has no meaningful exit code, so it is ruled out before the code is compared.
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    const QString stdErr = QString::fromUtf8(cli.readAllStandardError());
    QCOMPARE(cli.exitCode(), exitCode);
    QCOMPARE(QString::fromUtf8(cli.readAllStandardOutput()), out);
    // A wrong call has to explain itself on the error output, either with the usage or by naming
    // the language as unsupported. A good call must leave that output empty.
    if (exitCode == 2)
        QVERIFY2(stdErr.contains(QLatin1String("usage")) || stdErr.contains(QLatin1String("unsupported")),
                 qPrintable(stdErr));
    else
        QCOMPARE(stdErr, QString());
}

QTEST_GUILESS_MAIN(LocalizationsTest)
#include "tst_localizations.moc"
