// The demo database: realistic Brazilian data for the suite's tables (companies with valid
// CNPJ check digits, database users with demo passwords, rights, company permissions, the
// configuration row and the known error texts), the same for the same seed and size.
#pragma once

#include <QString>
#include <QVector>
#include <cstdint>
#include <functional>
#include <iterator>

namespace orlex::engine {
class Connection;
}

namespace orlex::suite {

enum class DemoSize { Small, Large };

struct DemoOptions {
    DemoSize Size = DemoSize::Small;
    uint64_t Seed = 1;
    // Password of the role ORLEX_USER (a deployment setting; never printed).
    QString RolePassword;
    // When set, the password of each demo user (orlex-demo keeps them in the settings file);
    // else drawn from the seed.
    std::function<QString(const QString &user)> UserPassword;
    // The day the follow-up's due dates count from; 0: today.
    double Today = 0;
};

struct DemoUser {
    QString Name;
    QString Password; // the demo password, in lower case
    QString Profile;  // what the user may do, for the printed list
};

struct DemoSummary {
    QVector<DemoUser> Users;
    int Companies = 0;
    int Customers = 0;
    int OpenTitles = 0;
    int Cheques = 0;
};

// A small, portable random generator (splitmix64): the same numbers for the same seed on
// every platform.
class DemoRandom {
public:
    explicit DemoRandom(uint64_t seed) : FState(seed) {}
    uint64_t Next();
    int Between(int low, int high); // both included
    template <typename List> const auto &Pick(const List &list)
    {
        return list[Between(0, int(std::size(list)) - 1)];
    }

private:
    uint64_t FState;
};

// The two check digits of a CNPJ whose first twelve digits are given.
QString CnpjCheckDigits(const QString &twelveDigits);
// The two check digits of a CPF whose first nine digits are given.
QString CpfCheckDigits(const QString &nineDigits);

// Fills a database that holds the suite's schema (and no demo data yet), in one
// transaction.
DemoSummary FillDemoDatabase(orlex::engine::Connection &connection, const DemoOptions &options);

} // namespace orlex::suite
