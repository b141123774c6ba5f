#pragma once

#include <QLabel>

// A one-line label for values of any length (accounts, organization and plan names): what does
// not fit its width ends in "…", and the whole value is in its tooltip. It asks its layout for the
// whole text's width but accepts any narrower one. Line breaks and writing-direction overrides of
// the value are not drawn (plaintext::oneLine).
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &role = {}, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_full; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void elide();
    int textWidth() const;

    QString m_full;
};
