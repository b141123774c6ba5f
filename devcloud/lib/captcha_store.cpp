/*
 * Draws slider puzzles and turns a right answer into a token that can be spent once. create paints
 * a random picture, cuts a piece out of it and keeps just the gap's x and an expiry; verify uses
 * that entry up and stores the hash of a new token; consume takes the hash out again. Both maps
 * live in memory, so a restart forgets open puzzles and unspent tokens. No timer clears them:
 * create, verify and consume each call purge first.
 */
#include "devcloud/lib/captcha_store.h"

#include "devcloud/lib/cloud_crypto.h"
#include "devcloud/lib/cloud_http.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Path in the piece image's own coordinates. The square runs from (8, 14) to (52, 58) and the tabs
// reach up to y = 6 and right to x = 59, so the outline fits the 60-pixel kPiece image; a larger
// shape would be cut off.
QPainterPath pieceShape()
{
    // A jigsaw piece: a square with a round tab on the top and on the right.
    const qreal s = 44, o = 8;
    QPainterPath square;
    square.addRoundedRect(QRectF(o, o + 6, s, s), 4, 4);
    QPainterPath tabTop;
    tabTop.addEllipse(QPointF(o + s / 2, o + 6), 8, 8);
    QPainterPath tabRight;
    tabRight.addEllipse(QPointF(o + s, o + 6 + s / 2), 7, 7);
    return square.united(tabTop).united(tabRight);
}

QByteArray pngBase64(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toBase64();
}

QColor randomColor(int low, int high)
{
    return QColor(CloudCrypto::randomInt(low, high), CloudCrypto::randomInt(low, high),
                  CloudCrypto::randomInt(low, high));
}

} // namespace

CaptchaStore::CaptchaStore(Clock clock) : m_clock(std::move(clock)) {}

void CaptchaStore::purge()
{
    const QDateTime now = m_clock();
    for (auto it = m_puzzles.begin(); it != m_puzzles.end();)
        it = it->expires < now ? m_puzzles.erase(it) : std::next(it);
    for (auto it = m_tokens.begin(); it != m_tokens.end();)
        it = *it < now ? m_tokens.erase(it) : std::next(it);
}

QJsonObject CaptchaStore::create()
{
    purge();
    QImage bg(kWidth, kHeight, QImage::Format_ARGB32);
    {
        QPainter p(&bg);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient grad(0, 0, kWidth, kHeight);
        grad.setColorAt(0, randomColor(60, 200));
        grad.setColorAt(1, randomColor(60, 200));
        // Covers every pixel, which matters because a new QImage starts uninitialized.
        p.fillRect(bg.rect(), grad);
        for (int i = 0; i < 28; ++i) {
            QColor c = randomColor(30, 255);
            c.setAlpha(CloudCrypto::randomInt(60, 160));
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            const int r = CloudCrypto::randomInt(8, 40);
            if (i % 3 == 0)
                p.drawRect(CloudCrypto::randomInt(-20, kWidth), CloudCrypto::randomInt(-20, kHeight), r * 2, r);
            else
                p.drawEllipse(QPoint(CloudCrypto::randomInt(0, kWidth), CloudCrypto::randomInt(0, kHeight)), r, r);
        }
    }
    const int x = CloudCrypto::randomInt(kPiece + 20, kWidth - kPiece - 10);
    const int y = CloudCrypto::randomInt(4, kHeight - kPiece - 4);
    const QPainterPath shape = pieceShape();

    QImage piece(kPiece, kPiece, QImage::Format_ARGB32);
    piece.fill(Qt::transparent);
    {
        QPainter p(&piece);
        p.setRenderHint(QPainter::Antialiasing);
        p.setClipPath(shape);
        // Copied before the gap is shaded below; in the other order the piece would carry the dark
        // fill.
        p.drawImage(QPoint(0, 0), bg, QRect(x, y, kPiece, kPiece));
        // The clip would cut off the outer half of the outline.
        p.setClipping(false);
        p.setPen(QPen(QColor(255, 255, 255, 220), 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
    }
    {
        QPainter p(&bg);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(x, y);
        p.setPen(QPen(QColor(255, 255, 255, 160), 1.5));
        p.setBrush(QColor(0, 0, 0, 130));
        p.drawPath(shape);
    }

    const QString id = CloudCrypto::randomToken();
    m_puzzles.insert(id, Puzzle{x, m_clock().addSecs(kLifetimeS)});
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("background"), QString::fromLatin1(pngBase64(bg))},
        {QStringLiteral("piece"), QString::fromLatin1(pngBase64(piece))},
        {QStringLiteral("piece_y"), y},
        {QStringLiteral("width"), kWidth},
        {QStringLiteral("height"), kHeight},
        {QStringLiteral("piece_width"), kPiece},
        {QStringLiteral("piece_height"), kPiece},
        {QStringLiteral("expires_in"), kLifetimeS},
    };
}

QString CaptchaStore::verify(const QString &id, qint64 x, qint64 durationMs)
{
    purge();
    const auto it = m_puzzles.constFind(id);
    if (it == m_puzzles.cend())
        throw HttpError(400, QStringLiteral("验证已过期，请换一张"), QStringLiteral("captcha_expired"));
    const int gap = it->x;
    // Removed before the answer is judged, so a wrong guess costs the puzzle too. With the gap at
    // 130, x from 126 to 134 passes.
    m_puzzles.erase(it);
    // A person needs a moment to drag; an instant or endless answer is not one.
    if (qAbs(x - gap) > kTolerance || durationMs < 200 || durationMs > 60000)
        throw HttpError(400, QStringLiteral("验证未通过，请重试"), QStringLiteral("captcha_failed"));
    const QString token = CloudCrypto::randomToken();
    // Stores the hash alone; the plain token exists just in the reply.
    m_tokens.insert(CloudCrypto::tokenHash(token), m_clock().addSecs(kLifetimeS));
    return token;
}

bool CaptchaStore::consume(const QString &token)
{
    purge();
    if (token.isEmpty())
        return false;
    // remove reports how many entries it took out, so a second call with the same token gives
    // false.
    return m_tokens.remove(CloudCrypto::tokenHash(token)) > 0;
}

// An unknown id gives 0, from the default Puzzle. There is no purge here, so an expired puzzle may
// still answer.
int CaptchaStore::gapX(const QString &id) const
{
    return m_puzzles.value(id).x;
}
