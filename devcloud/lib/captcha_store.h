#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>

#include <functional>

// Slider captchas: a background picture with a gap and the matching piece. A puzzle can be
// answered once; a right answer gives a single-use token that the SMS-sending calls require.
class CaptchaStore {
public:
    using Clock = std::function<QDateTime()>;
    explicit CaptchaStore(Clock clock);

    static constexpr int kWidth = 320;
    static constexpr int kHeight = 160;
    static constexpr int kPiece = 60;    // piece image is kPiece x kPiece
    static constexpr int kTolerance = 4; // pixels
    static constexpr int kLifetimeS = 120;

    // {"id", "background", "piece" (PNG, base64), "piece_y", "width", "height", "piece_width",
    //  "piece_height", "expires_in"}
    QJsonObject create();
    // The token for a right answer; throws HttpError 400 otherwise. The puzzle is used up either way.
    QString verify(const QString &id, qint64 x, qint64 durationMs);
    // True once for a valid token.
    bool consume(const QString &token);

    // Where the gap is (dev controls).
    int gapX(const QString &id) const;

private:
    struct Puzzle {
        int x = 0;
        QDateTime expires;
    };
    void purge();

    Clock m_clock;
    QHash<QString, Puzzle> m_puzzles;
    QHash<QString, QDateTime> m_tokens; // token hash -> expiry
};
