// Demo data of check custody: an account of company 1 at bank 237 with its custody codes,
// customers who issued cheques, received cheques with CMC-7 codes, and one custody batch of
// four of them ready to be sent; the return file that the bank would send for that batch.
#pragma once

#include <QByteArray>
#include <QString>

namespace orlex::engine {
class Connection;
}

namespace orlex::suite {

// Inserts the custody demo rows into a database that holds the suite's schema and company 1,
// inside the caller's transaction. Keys come from the tables' sequences.
void InsertCustodyDemo(orlex::engine::Connection &connection);

// The return file of the demo batch as bank 237 answers it: two lines carry the custody
// item key, two only the cheque's CMC-7 code.
QByteArray DemoCustodyReturnFile(orlex::engine::Connection &connection);

// The CMC-7 code of a cheque with its three check digits (modulo 10, weights 2 and 1 from the
// right): C2 over clearing house, number and type; C1 over bank and agency; C3 over the account.
QString DemoCmc7Code(const QString &bank, const QString &agency, const QString &clearing,
                     const QString &number, const QString &type, const QString &account);

} // namespace orlex::suite
