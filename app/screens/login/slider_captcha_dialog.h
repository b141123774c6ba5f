#pragma once

#include "app/base/outcome.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonObject>

#include <optional>

class Api;
class QLabel;
class QPushButton;

// The puzzle of one captcha as the cloud sends it.
struct CaptchaPuzzle {
    QString id;
    QImage background;
    QImage piece;
    int pieceY = 0; // where the piece sits vertically, in background pixels

    // Accepts the reply with or without a "data" wrapper; images as base64 PNG, with or without a
    // "data:image/png;base64," prefix. Null id when the reply holds no usable puzzle.
    static CaptchaPuzzle fromReply(const QJsonObject &reply);
    bool isValid() const { return !id.isEmpty() && !background.isNull(); }
};

// The track under the puzzle: dragging the knob moves the piece. Reports the offset in background
// pixels and how long the drag took when the knob is let go. From the keyboard the arrow keys move
// the knob (Page Up/Down in larger steps, Home back to the start) and Enter or Space lets it go;
// the time counts from the first key.
class CaptchaSlider : public QWidget {
    Q_OBJECT
public:
    explicit CaptchaSlider(QWidget *parent = nullptr);
    // Width of the background image, for converting track positions to puzzle pixels.
    void setPuzzleWidth(int width, int pieceWidth);
    void reset();
    void setEnabledForDrag(bool enabled);
    // Offset of the knob in puzzle pixels.
    double puzzleOffset() const;
    // Knob centre in widget coordinates for a puzzle offset (used to drive it from outside).
    QPoint knobCentreFor(double puzzleX) const;
    // The short hint in the track before the drag, and as much of it as the track shows.
    static QString hint();
    QString shownHint() const;

Q_SIGNALS:
    void moved(double puzzleX);
    void released(double puzzleX, qint64 durationMs);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void moveKnobBy(double pixels);

    int knobWidth() const { return height(); }
    int travel() const;
    QRect knobRect() const;
    QRect hintRect() const;
    int m_puzzleWidth = 300;
    int m_pieceWidth = 50;
    double m_knob = 0; // knob position in track pixels
    bool m_dragging = false;
    bool m_keyMoving = false;
    bool m_dragEnabled = true;
    int m_grabOffset = 0;
    QElapsedTimer m_dragTime;
};

// "安全验证": shows the cloud's puzzle; the person drags the piece into the gap. A verified drag
// gives a single-use captcha token.
class SliderCaptchaDialog : public QDialog {
    Q_OBJECT
public:
    SliderCaptchaDialog(Api &api, QWidget *parent = nullptr);

    // Shows the dialog and completes with the token, or nullopt when the person cancelled.
    static QCoro::Task<std::optional<QString>> ask(Api &api, QWidget *parent);

    QString token() const { return m_token; }
    QString puzzleId() const { return m_puzzle.id; }
    CaptchaSlider *slider() const { return m_slider; }
    // Loads a new puzzle ("换一张"); failure (the refused drag's text) is shown under it once it is in.
    void reload(QString failure = QString());

private:
    void _loaded(const Outcome<QJsonObject> &outcome, const QString &verifyFailure);
    void verify(double x, qint64 durationMs);
    void showPuzzle();
    void setStatus(const QString &text, bool error);

    Api &m_api;
    CaptchaPuzzle m_puzzle;
    QLabel *m_image;
    QLabel *m_status;
    CaptchaSlider *m_slider;
    QPushButton *m_refresh;
    double m_pieceX = 0;
    bool m_busy = false;
    QString m_token;
};
