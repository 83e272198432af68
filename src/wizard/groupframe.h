#pragma once

#include <QGroupBox>

namespace wizard {

// A frame whose caption sits in its etched border, so the controls placed inside at their
// design spots clear both; only the caption takes the frame's text colour.
class GroupFrame final : public QGroupBox
{
    Q_OBJECT

public:
    explicit GroupFrame(const QString& caption, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace wizard
