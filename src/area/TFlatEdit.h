#pragma once

#include <QColor>
#include <QLineEdit>

// A flat single-line edit: a 1-pixel green border around a plain face. With upper case
// forced, every letter typed or pasted is turned into its upper-case form; a text put in
// with setStoredText is kept exactly as it is. With a committed-text limit, text committed by
// an input method (which is no key press) is cut so the edit holds at most that many
// characters.
class TFlatEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TFlatEdit(QWidget* parent = nullptr);

    void setFaceColor(const QColor& color);
    QColor faceColor() const { return m_faceColor; }

    void setForceUpperCase(bool on);
    bool forceUpperCase() const { return m_forceUpperCase; }

    // Shows a stored value as it is, lower-case letters included (only typing changes case).
    void setStoredText(const QString& text);

    // 0 (the default) leaves committed text uncut.
    void setCommittedTextLimit(int length) { m_committedTextLimit = length; }

protected:
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void applyStyle();

    QColor m_faceColor{Qt::white};
    bool m_forceUpperCase = false;
    int m_committedTextLimit = 0;
    QString m_textBeforeEdit; // what the upper-casing compares an edit with
};
