// The reopening of a title ("&Reabertura" of the title list, hidden and disabled as the list
// stands): the current title of the list appended again as a new manual title under its old
// number with "-1" appended, pointing back to the old key, dated today, with the old title's
// customer, revenue item, due dates, amounts, bank number, agent and commission. The new row
// stays in insert for the title detail to save; nothing is written here.
#pragma once

class TDataSet;

namespace orlex::receivables {

// Appends the reopened title to the list (its new-row defaults run first) and returns true;
// false, with nothing appended, when the current title is not found in the database.
bool ReabreTitulo(TDataSet *lista);

} // namespace orlex::receivables
