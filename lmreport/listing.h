// What the two optional listings share: the opener that starts each one, and
// the column header printed before the 1st, 61st, 121st... line.
#ifndef LMREPORT_LISTING_H
#define LMREPORT_LISTING_H

constexpr int kListingPageLines = 60;

struct ListingPage {
    const char* column_header;
    int page_lines;  // entry lines since the last column header
};

// Prints the form feed and two newlines that begin a listing.
void listing_open();

// Starts the page count once the table's head has been accepted.
void listing_start(ListingPage* page, const char* column_header);

// Called for each entry before its line: prints the column header when a new
// group of 60 lines begins.
void listing_next_line(ListingPage* page);

#endif
