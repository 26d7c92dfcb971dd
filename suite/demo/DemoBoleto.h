// The demo's boleto collection: for each bank of the demo, a collection account with its
// beneficiary codes and nosso-número range as the bank's default account, a wallet and a
// collection species, and open titles of the bank without nosso número, which the boleto print
// engine issues.
#pragma once

namespace orlex::engine {
class Connection;
}

namespace orlex::suite {

// Runs after the collection and cheque demo rows exist (banks, customers, companies), in the
// caller's transaction; draws no random numbers. titlesPerBank open titles for each bank.
void InsertBoletoDemo(orlex::engine::Connection &connection, int titlesPerBank, double today);

} // namespace orlex::suite
