#pragma once

#include <QGroupBox>

namespace wizard {

// A frame whose caption sits in its etched border, so the controls placed inside at their
// design spots clear both. Only the caption takes the design's colour, made readable on the
// page's face under the desktop's scheme; the controls inside keep the scheme's text colour.
class GroupFrame final : public QGroupBox
{
    Q_OBJECT

public:
    explicit GroupFrame(const QString& caption, QWidget* parent = nullptr);

    void setCaptionColour(const QColor& colour);
    // The colour the caption is drawn in under the present scheme.
    QColor shownCaptionColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_captionColour;
};

} // namespace wizard
