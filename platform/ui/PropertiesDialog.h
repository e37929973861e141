#pragma once

#include "platform/ui/PropertiesTexts.h"

#include <QByteArray>
#include <QDialog>

#include <atomic>
#include <memory>

class QFormLayout;

namespace platform {

// The properties of a file or folder: name, type, location, size (a folder's total, counted
// on a thread of its own and filled in when known), modification time and permissions. The values
// sit in labels named "NameValue", "TypeValue", "LocationValue", "SizeValue", "ModifiedValue" and
// "PermissionsValue"; the captions come from `texts`.
class PropertiesDialog : public QDialog
{
    Q_OBJECT

public:
    // `path` as the file system's bytes; it must exist (a missing entry shows empty values).
    explicit PropertiesDialog(const QByteArray& path, QWidget* parent = nullptr,
                              const PropertiesTexts& texts = {});
    ~PropertiesDialog() override;

private:
    void measure(const QByteArray& folder, const PropertiesTexts& texts);
    void addRow(QFormLayout* form, const QString& caption, const char* objectName,
                const QString& value);

    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
};

} // namespace platform
