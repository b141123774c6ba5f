#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>

// A question with two answers; the buttons are named "confirmCancel" and "confirmOk".
class ConfirmDialog : public QDialog {
    Q_OBJECT
public:
    ConfirmDialog(const QString &title, const QString &text, const QString &cancelText, const QString &okText,
                  QWidget *parent = nullptr);

    // Restyles the OK button, e.g. "destructive" for a question whose answer deletes something.
    void setOkVariant(const QString &variant);

    // True when the person chose okText.
    static QCoro::Task<bool> ask(QWidget *parent, QString title, QString text, QString cancelText, QString okText,
                                 QString objectName = {}, QString okVariant = {});
};
