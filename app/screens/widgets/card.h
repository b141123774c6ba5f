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

// A label with a style role of the theme ("title", "heading", "muted", "small", "error", "tag"),
// showing its text as plain text.
class QLabel;
QLabel *makeLabel(const QString &text, const QString &role = {}, QWidget *parent = nullptr);

// A one-line label for a name or value from the cloud (an ElidedLabel): plain, line breaks and
// direction overrides not drawn, elided with the whole text in its tooltip.
class ElidedLabel;
ElidedLabel *makeNameLabel(const QString &text, const QString &role = {}, QWidget *parent = nullptr);

// A form's error line: shown with its text, hidden when the text is empty.
void showErrorLine(QLabel *line, const QString &text);
// The text of a shown error line, "" while it is hidden.
QString errorLineText(const QLabel *line);

// Lets label's text be selected and copied with the mouse while it takes no focus: a text is not a
// stop of the keyboard nor announced to a screen reader as focusable.
void makeSelectableByMouse(QLabel *label);

// A line edit that shows placeholder until typed in, named by it for screen readers.
class QLineEdit;
QLineEdit *makeInput(const QString &placeholder, const QString &objectName, QWidget *parent = nullptr);

// A push button with a style variant of the theme ("primary", "danger", "link", "row").
class QPushButton;
QPushButton *makeButton(const QString &text, const QString &variant, const QString &objectName,
                        QWidget *parent = nullptr);
