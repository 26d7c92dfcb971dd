// The bank register's demo rows: the banks' web pages, ISPB codes and cheque positions, the
// bar-code layouts of payable boletos with their fields for the banks that issue boletos here,
// the financial products, the bank histories with the statement texts of a bank, and the
// homologation of the Bradesco account that locks its bank's code and name.
#pragma once

namespace orlex::engine {
class Connection;
}

namespace orlex::suite {

// Runs after the cheque demo (the banks) and the custody demo (the Bradesco account), in the
// caller's transaction; draws no random numbers.
void InsertBancoDemo(orlex::engine::Connection &connection);

} // namespace orlex::suite
