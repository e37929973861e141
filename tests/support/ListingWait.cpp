/*
 * Blocks a test until the window's background listing ends, and fails it after 30 s. qWaitFor
 * processes events meanwhile, so the listing's batches are still delivered.
 */
#include "tests/support/ListingWait.h"

#include "app/Main.h"
#include "app/TrackListLoader.h"

#include <QTest>

void waitForListing(const TForm1& form)
{
    const TrackListLoader* loader = form.trackListLoader();
    if (!QTest::qWaitFor([loader] { return !loader->isListing(); }, 30000))
        QTest::qFail("the folder's listing did not end within 30 s", __FILE__, __LINE__);
}

void waitForListing(const TForm1* form)
{
    waitForListing(*form);
}
