// The listing opener and the column-header rule.
#include "listing.h"

#include "report.h"

// Paces a listing's column header by counting lines since the last one.
void listing_open() {
    report<"\f\n\n">(CHANNEL_PLAIN);
}

void listing_start(ListingPage* page, const char* column_header) {
    page->column_header = column_header;
    // A full count makes the next line the 61st, so the header precedes the first entry.
    page->page_lines = kListingPageLines;
}

void listing_next_line(ListingPage* page) {
    page->page_lines++;
    if (page->page_lines > kListingPageLines) {
        page->page_lines = 1;
        report<"%s">(CHANNEL_TAGGED, page->column_header);
    }
}
