#pragma once

#include <memory>

class TForm1;

// The window lists a folder on a thread of its own: waits until the listing has ended (the
// rows, the hidden file list and the previews are then the folder's), and records a failure
// when it does not end within 30 seconds.
void waitForListing(const TForm1& form);
void waitForListing(const TForm1* form);
inline void waitForListing(const std::unique_ptr<TForm1>& form)
{
    waitForListing(form.get());
}
