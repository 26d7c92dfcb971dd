/*
 * Writes one agency, one account, four customers, one custody batch and six cheques, four of them
 * in the batch, and later turns the stored batch items into the text of a bank return. Keys that
 * later rows refer to are drawn from sequences first and kept in local variables, so a parent row
 * is inserted before the rows that point to it. The two halves meet only in the database: the
 * return is cut by position out of the codes that DemoCmc7Code composed, so a change of that
 * layout must be made on both sides.
 */
#include "suite/demo/DemoCustodia.h"

#include "platform/db/engine/Engine.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "suite/demo/DemoData.h"

#include <QHash>
#include <QVariant>

namespace orlex::suite {

using orlex::engine::Connection;

namespace {

// Runs from the rightmost digit with weights 2, 1, 2, 1 and adds the digits of each product, so 7
// * 2 = 14 counts as 5. For the account 0000456789 the parts are 9 + 8 + 5 + 6 + 1 + 4 = 33, and
// the check digit is 7. Leading zeros add nothing, and an empty text gives 0. The text must hold
// digits only, since digitValue returns -1 for anything else.
int Modulo10(const QString &digits)
{
    int sum = 0, weight = 2;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        const int product = digits[i].digitValue() * weight;
        sum += product / 10 + product % 10;
        weight = weight == 2 ? 1 : 2;
    }
    // The outer remainder matters when the sum is a multiple of ten: 10 - 0 would give the
    // two-character value 10 and shift everything after it in the code.
    return (10 - sum % 10) % 10;
}

// Draws one number from the sequence per call. The name is put into the SQL text because an
// identifier cannot be a bound value, so pass constants only.
double NextValue(Connection &connection, const char *sequence)
{
    auto query = connection.Prepare(
        QStringLiteral("SELECT %1.NEXTVAL FROM DUAL").arg(QLatin1String(sequence)));
    query->Reset();
    query->Step();
    const double value = query->ValueDouble(0);
    query->Reset();
    return value;
}

struct Customer {
    const char *Name;
    const char *Kind;     // "J" company, "F" person
    const char *Document; // twelve digits of a CNPJ or nine of a CPF, without check digits
    const char *City;
    const char *Uf;
};

// The position in this table is what Cheque::Issuer refers to, and the rows are inserted in this
// order, so new customers belong at the end. The credit demo finds two of them by their exact
// names.
const Customer Customers[] = {
    {"Cerealista Norte do Paraná Ltda", "J", "453219870001", "Londrina", "PR"},
    {"Agropecuária Vale do Ivaí Ltda", "J", "782104560001", "Apucarana", "PR"},
    {"João Batista Ferreira", "F", "529982247", "Cambé", "PR"},
    {"Maria Aparecida de Souza", "F", "111444777", "Rolândia", "PR"},
};

struct Cheque {
    // Digits with their leading zeros, in fixed widths of 3, 4, 3, 6, 1 and 10. DemoCmc7Code joins
    // them without padding, so a shorter value would move all later fields.
    const char *Bank, *Agency, *Clearing, *Number, *Type, *Account;
    int Issuer; // index into Customers, -1: the issuer is no customer
    double Value;
    // Month and day within 2026; together they must form a real date.
    int DueMonth, DueDay;
    // Decides both the CUSTODIA flag of the cheque and whether it gets an item row in the batch,
    // which keeps the two in step.
    bool InBatch;
};

const Cheque Cheques[] = {
    {"001", "1234", "018", "000101", "5", "0000345678", 0, 12500.00, 2, 5, true},
    {"104", "0587", "086", "004512", "5", "0000098123", 2, 3480.50, 2, 20, true},
    {"341", "0912", "018", "000245", "5", "0012345678", -1, 780.00, 3, 10, true},
    {"237", "3391", "018", "000077", "5", "0000456789", 1, 25000.00, 3, 31, true},
    {"033", "4021", "018", "120034", "5", "0013002345", 3, 1999.90, 4, 15, false},
    {"756", "3003", "018", "000988", "5", "0000071234", -1, 650.00, 4, 30, false},
};

// The account of company 1 at bank 237 that holds the custody service.
constexpr int DemoAgency = 3391;
// Used twice, in the inserted account row and in the header of the return file, where it is padded
// to 0000045678. Both must show the same account.
constexpr int DemoAccount = 45678;

} // namespace

// Joins the parts into 30 characters: bank 0-2, agency 3-6, C2 7, clearing 8-10, number 11-16,
// type 17, C1 18, account 19-28, C3 29. The cheque 000077 of bank 237 gives 237 3391 7 018 000077
// 5 8 0000456789 7, without the spaces. C2 stands before the fields it checks and C1 after them,
// so the digits are computed first.
QString DemoCmc7Code(const QString &bank, const QString &agency, const QString &clearing,
                     const QString &number, const QString &type, const QString &account)
{
    const int c2 = Modulo10(clearing + number + type);
    const int c1 = Modulo10(bank + agency);
    const int c3 = Modulo10(account);
    return bank + agency + QString::number(c2) + clearing + number + type + QString::number(c1) +
           account + QString::number(c3);
}

void InsertCustodyDemo(Connection &connection)
{
    const double agency = NextValue(connection, "ORLEX_FIN.SQ_AGENCIA");
    connection.Execute(
        QStringLiteral("INSERT INTO ORLEX_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO,"
                       " CODIGO_AGENCIA, DIGITO_AGENCIA, NOME, CIDADE, UF)"
                       " VALUES (:S, 237, :A, '5', 'Londrina - Centro', 'Londrina', 'PR')"),
        {{QStringLiteral("S"), agency}, {QStringLiteral("A"), DemoAgency}});
    const double account = NextValue(connection, "ORLEX_FIN.SQ_CONTA_CORRENTE");
    connection.Execute(
        QStringLiteral(
            "INSERT INTO ORLEX_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA,"
            " SEQUENCIAL_AGENCIA, NUMERO_CONTA, DIGITO, DESCRICAO, CODIGO_EMPRESA_CUSTODIA,"
            " CODIGO_FILIAL_CUSTODIA) VALUES (:S, 1, :AG, :N, '9',"
            " 'Bradesco - custódia de cheques', 102938, 1)"),
        {{QStringLiteral("S"), account},
         {QStringLiteral("AG"), agency},
         {QStringLiteral("N"), DemoAccount}});

    QVector<double> customers;
    for (const Customer &c : Customers) {
        const QString base = QLatin1String(c.Document);
        // The table leaves out the check digits, so they are worked out here by the kind of
        // person: 529982247 is stored as 52998224725.
        const QString document =
            base + (c.Kind[0] == 'J' ? CnpjCheckDigits(base) : CpfCheckDigits(base));
        const double code = NextValue(connection, "ORLEX_FIN.SQ_CLIENTE");
        connection.Execute(
            QStringLiteral("INSERT INTO ORLEX_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL,"
                           " TIPO_PESSOA, CGC, CIDADE, UF) VALUES (:C, :R, :T, :D, :M, :U)"),
            {{QStringLiteral("C"), code},
             {QStringLiteral("R"), QString::fromUtf8(c.Name)},
             {QStringLiteral("T"), QLatin1String(c.Kind)},
             {QStringLiteral("D"), document},
             {QStringLiteral("M"), QString::fromUtf8(c.City)},
             {QStringLiteral("U"), QLatin1String(c.Uf)}});
        // Appended in table order, so that customers[i] is the stored key of Customers[i]; the
        // cheques below rely on it.
        customers.append(code);
    }

    const double batch = NextValue(connection, "ORLEX_FIN.SQ_CUSTODIA_CHEQUE");
    // The same day to which FillDemoDatabase sets the session clock, and before every due date in
    // the table.
    const TDateTime received = EncodeDate(2026, 1, 5);
    connection.Execute(
        QStringLiteral("INSERT INTO ORLEX_FIN.CUSTODIA_CHEQUE (ID_CUSTODIA_CHEQUE, CODIGO_EMPRESA,"
                       " SEQUENCIAL_CONTA_CORRENTE, DATA, USUARIO) VALUES (:B, 1, :S, :D, USER)"),
        {{QStringLiteral("B"), batch},
         {QStringLiteral("S"), account},
         {QStringLiteral("D"), received}});

    int index = 0;
    for (const Cheque &c : Cheques) {
        const double key = NextValue(connection, "ORLEX_FIN.SQ_CHEQUE_PRE");
        const QString code =
            DemoCmc7Code(QLatin1String(c.Bank), QLatin1String(c.Agency), QLatin1String(c.Clearing),
                         QLatin1String(c.Number), QLatin1String(c.Type), QLatin1String(c.Account));
        // The customer who handed the cheque over is its issuer when there is one.
        const double holder = customers[c.Issuer >= 0 ? c.Issuer : index % customers.size()];
        // A cheque without a customer as issuer still needs a holder, which is then picked by its
        // position: the third cheque (index 2) goes to customer 2, the sixth (index 5) to 5 % 4 =
        // 1. Its issuer column stays null. The bank is stored as a number, so 033 becomes 33,
        // while agency and cheque number keep their zeros as text.
        connection.Execute(
            QStringLiteral(
                "INSERT INTO ORLEX_FIN.CHEQUE_PRE (SEQUENCIAL_CHEQUE_PRE, CODIGO_EMPRESA,"
                " CODIGO_CLIENTE, CODIGO_CLIENTE_EMITENTE, CODIGO_BANCO, CODIGO_AGENCIA,"
                " NUMERO_CONTA, NUMERO_CHEQUE, CODIGO_BARRA, VALOR, DATA, VENCIMENTO,"
                " CUSTODIA, USUARIO_CRIACAO, DATA_CRIACAO) VALUES (:K, 1, :H, :I, :B, :A,"
                " :N, :Q, :CB, :V, :D, :VE, :CU, USER, SYSDATE)"),
            {{QStringLiteral("K"), key},
             {QStringLiteral("H"), holder},
             {QStringLiteral("I"), c.Issuer >= 0 ? QVariant(customers[c.Issuer]) : QVariant()},
             {QStringLiteral("B"), QString::fromLatin1(c.Bank).toInt()},
             {QStringLiteral("A"), QLatin1String(c.Agency)},
             // The account as the cheque reader fills it: the last six characters of the
             // code's account.
             {QStringLiteral("N"), QString::fromLatin1(c.Account).right(6)},
             {QStringLiteral("Q"), QLatin1String(c.Number)},
             {QStringLiteral("CB"), code},
             {QStringLiteral("V"), c.Value},
             {QStringLiteral("D"), received},
             {QStringLiteral("VE"), EncodeDate(2026, c.DueMonth, c.DueDay)},
             {QStringLiteral("CU"), c.InBatch ? 1 : 0}});
        if (c.InBatch)
            connection.Execute(
                QStringLiteral(
                    "INSERT INTO ORLEX_FIN.CUSTODIA_CHEQUE_ITEM (ID_CUSTODIA_CHEQUE_ITEM,"
                    " ID_CUSTODIA_CHEQUE, SEQUENCIAL_CHEQUE_PRE)"
                    " VALUES (ORLEX_FIN.SQ_CUSTODIA_CHEQUE_ITEM.NEXTVAL, :B, :K)"),
                {{QStringLiteral("B"), batch}, {QStringLiteral("K"), key}});
        ++index;
    }
}

// Reads the items back instead of using the table above, so InsertCustodyDemo must have run on
// this connection's data. Header, item lines and trailer are each 250 characters plus CR LF; a
// field that changes its width must be balanced by the blanks beside it. Without items only header
// and trailer come out, with a count of zero.
QByteArray DemoCustodyReturnFile(Connection &connection)
{
    auto blanks = [](int n) { return QString(n, u' '); };
    // Header: agency in 48-51, account in 56-65, "COMPE" in 78-82.
    QString file = QStringLiteral("02RETORNO CUSTODIA 237") + blanks(25) +
                   FormatFloat(QStringLiteral("0000"), DemoAgency) + blanks(4) +
                   FormatFloat(QStringLiteral("0000000000"), DemoAccount) + blanks(12) +
                   QStringLiteral("COMPE") + blanks(168) + QStringLiteral("\r\n");
    // The V in the number format drops the decimal point and keeps the cents, so 12500.00 arrives
    // as 0000001250000. The order by item key fixes which lines carry the key, since that depends
    // on the line's position.
    auto items = connection.Prepare(QStringLiteral(
        "SELECT I.ID_CUSTODIA_CHEQUE_ITEM, C.CODIGO_BARRA, TO_CHAR(C.VALOR, 'FM00000000000V00')"
        "  FROM ORLEX_FIN.CUSTODIA_CHEQUE_ITEM I"
        "  JOIN ORLEX_FIN.CHEQUE_PRE C ON C.SEQUENCIAL_CHEQUE_PRE = I.SEQUENCIAL_CHEQUE_PRE"
        " ORDER BY I.ID_CUSTODIA_CHEQUE_ITEM"));
    items->Reset();
    int count = 0;
    while (items->Step()) {
        const QString code = items->ValueText(1);
        // Comp. 1-3, bank 4-6, agency 7-10, C2 11, account 12-23, C1 24, number 25-30, C3 31,
        // value 33-49, type 51, answer 52-53, item key 132-144 (zeros: found by the code).
        const QString key = count % 2 == 0
                                ? QString::number(items->ValueInt64(0)).rightJustified(13, u'0')
                                : QString(13, u'0');
        // The ten account digits are padded to the twelve of the return line, and the value to
        // seventeen. The padding only lengthens a text and never cuts it, so a longer field would
        // push the rest to the right.
        file += code.mid(8, 3) + code.mid(0, 3) + code.mid(3, 4) + code.mid(7, 1) +
                code.mid(19, 10).rightJustified(12, u'0') + code.mid(18, 1) + code.mid(11, 6) +
                code.mid(29, 1) + blanks(1) + items->ValueText(2).rightJustified(17, u'0') +
                blanks(1) + code.mid(17, 1) + QStringLiteral("00") + blanks(78) + key +
                blanks(106) + QStringLiteral("\r\n");
        ++count;
    }
    items->Reset();
    // The trailer holds the number of item lines in positions 48-56; header and trailer are not
    // counted.
    file += QStringLiteral("9") + blanks(46) + QString::number(count).rightJustified(9, u'0') +
            blanks(194) + QStringLiteral("\r\n");
    // One byte per character keeps the byte positions equal to the character positions counted
    // above.
    return file.toLatin1();
}

} // namespace orlex::suite
