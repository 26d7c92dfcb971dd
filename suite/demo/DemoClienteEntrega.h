// The demo's delivery places, network, Suframa benefit, point-of-sale exports and debt
// clearance certificates of the customer register: "Cerealista Norte do Paraná Ltda" has two
// delivery places (one with its coordinates), the PIS/COFINS benefit with its rates, two
// certificates and an export to the point of sale still pending at its till, and is the head
// office of "Agropecuária Vale do Ivaí Ltda".
#pragma once

namespace orlex::engine {
class Connection;
}

namespace orlex::suite {

// Runs after the customer demo (it reads the customers it filled).
void InsertCustomerDeliveryDemo(orlex::engine::Connection &connection);

} // namespace orlex::suite
