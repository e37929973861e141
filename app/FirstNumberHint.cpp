#include "app/FirstNumberHint.h"

#include "app/SpinEdit.h"
#include "core/RowHintTexts.h"
#include "core/TrackRules.h"

FirstNumberHint::FirstNumberHint(const SpinEdit* start, const SpinEdit* increment, QWidget* parent)
    : QLabel(parent), m_start(start), m_increment(increment)
{
    setObjectName(QStringLiteral("FirstNumberLabel"));
    connect(start, &SpinEdit::changed, this, &FirstNumberHint::applyLanguage);
    connect(increment, &SpinEdit::changed, this, &FirstNumberHint::applyLanguage);
    applyLanguage();
}

void FirstNumberHint::applyLanguage()
{
    // The boxes are read as the previews read them, so the hint never says another number.
    const qint64 first = trackrules::previewNumber(m_start->value(), m_increment->value(), 1);
    setText(text::entry(text::RowHintTexts, text::rowhint::FirstNumber)
                .arg(trackrules::previewNumberText(first)));
    adjustSize();
}
