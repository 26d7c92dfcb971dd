// Demo rows of the customer history's monthly invoices chart: orders of company 1 for one
// customer with their invoices over the thirteen months before today's month (so the chart
// crosses a year end), one month without invoices, and one month holding also a cancelled
// invoice the chart leaves out.
#pragma once

namespace orlex::engine {
class Connection;
}

namespace orlex::suite {

// Runs after the collection and order demo rows exist, in the caller's transaction; draws no
// random numbers. The customer is the lowest code with titles of company 1.
void InsertHistoryChartsDemo(orlex::engine::Connection &connection, double today);

} // namespace orlex::suite
