#pragma once

#include <QLabel>

class SpinEdit;

// "First: 00001" beside the numbering boxes: the number the first row of the run gets (start +
// increment), as the previews write it, following every change of the two boxes and the
// interface language.
class FirstNumberHint : public QLabel
{
    Q_OBJECT

public:
    FirstNumberHint(const SpinEdit* start, const SpinEdit* increment, QWidget* parent);

    void applyLanguage();

private:
    const SpinEdit* m_start;
    const SpinEdit* m_increment;
};
