#pragma once

#include <QByteArray>
#include <QHash>
#include <QVector>

#include <algorithm>
#include <bitset>

// The names a change of a folder touched, looked up for each row of a list that may hold a
// hundred thousand: the lengths of the names are kept, so most rows are turned away by their
// length alone; a handful of names is compared one by one, so rows are not hashed for a change
// of one file; many names go into a hash.
class ChangedNames
{
public:
    static constexpr qsizetype ComparedOneByOne = 16;

    void append(const QByteArray& name)
    {
        if (indexOf(name) >= 0)
            return;
        m_names.append(name);
        if (name.size() < LengthsKept)
            m_lengths.set(size_t(name.size()));
        if (!m_index.isEmpty()) {
            m_index.insert(name, m_names.size() - 1);
        } else if (m_names.size() > ComparedOneByOne) {
            for (qsizetype i = 0; i < m_names.size(); ++i)
                m_index.insert(m_names.at(i), i);
        }
    }

    bool isEmpty() const { return m_names.isEmpty(); }
    qsizetype size() const { return m_names.size(); }
    const QByteArray& at(qsizetype index) const { return m_names.at(index); }
    bool contains(const QByteArray& name) const { return indexOf(name) >= 0; }
    // The order the name was appended in, -1 when it never was.
    qsizetype indexOf(const QByteArray& name) const
    {
        if (name.size() < LengthsKept && !m_lengths.test(size_t(name.size())))
            return -1;
        if (!m_index.isEmpty())
            return m_index.value(name, -1);
        const auto found = std::find(m_names.cbegin(), m_names.cend(), name);
        return found == m_names.cend() ? -1 : found - m_names.cbegin();
    }

private:
    // A longer name is compared without its length being looked at.
    static constexpr qsizetype LengthsKept = 512;

    QVector<QByteArray> m_names;
    std::bitset<LengthsKept> m_lengths;
    QHash<QByteArray, qsizetype> m_index;
};
