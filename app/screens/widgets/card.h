#pragma once

#include <QFrame>
#include <QVBoxLayout>

// A rounded panel drawn by the active theme (translucent on glass themes).
class Card : public QFrame {
    Q_OBJECT
public:
    explicit Card(QWidget *parent = nullptr);
    QVBoxLayout *body() const { return m_body; }

private:
    QVBoxLayout *m_body;
};

// A label with a style role of the theme ("title", "heading", "muted", "small", "error", "tag").
class QLabel;
QLabel *makeLabel(const QString &text, const QString &role = {}, QWidget *parent = nullptr);

// A push button with a style variant of the theme ("primary", "danger", "link", "row").
class QPushButton;
QPushButton *makeButton(const QString &text, const QString &variant, const QString &objectName,
                        QWidget *parent = nullptr);
