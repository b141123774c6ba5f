#pragma once

#include "app/vcom/byte_trace.h"

#include <QWidget>

#include <functional>
#include <memory>

class AppServices;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TraceView;

// "COM3 数据跟踪": the bytes of one mapping as they go to and come from its gateway, from the
// mapping's trace (on while this screen is open): hex and printable columns, relative or absolute
// times, pause, clear, find a byte sequence, save (readable text and the raw bytes), and a Modbus RTU
// switch that shows decoded frames instead.
class TraceViewScreen : public QWidget {
    Q_OBJECT
public:
    TraceViewScreen(AppServices &services, QString com, QWidget *parent = nullptr);
    ~TraceViewScreen() override;

    static constexpr int kReadMs = 50;

    TraceView *view() const { return m_view; }
    bool paused() const { return m_paused; }
    // Saves what the view holds to path (and its raw dumps beside it); the message shown.
    bool saveTo(const QString &path);
    // What picks the file to save to; "" cancels. Tests replace the dialog.
    void setFileChooser(std::function<QString(const QString &suggested)> chooser) { m_chooser = std::move(chooser); }
    // Reads what is new in the ring now (the timer does it every kReadMs).
    void readNow();

private:
    void setPaused(bool paused);
    void find();
    void save();
    void showCounts();
    void showCurrent();
    void showNote(const QString &text, bool error = false);

    AppServices &m_services;
    const QString m_com;
    std::shared_ptr<trace::ByteTrace> m_ring;
    trace::Cursor m_cursor;
    QString m_frame;
    TraceView *m_view;
    QPushButton *m_pause;
    QPushButton *m_clear;
    QPushButton *m_save;
    QCheckBox *m_modbus;
    QCheckBox *m_absolute;
    QLineEdit *m_find;
    QPushButton *m_findNext;
    QLabel *m_counts;
    QLabel *m_note;
    QLabel *m_detail;
    QTimer *m_timer;
    bool m_paused = false;
    std::function<QString(const QString &)> m_chooser;
};
