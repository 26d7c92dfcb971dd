/*
 * Builds the payables side of the demo: title species, suppliers, a contract, the titles with
 * approvals and payments, and a few special cases. InsertPayableDemo drives it all; InsercaoPagar
 * repeats one prepared INSERT, while MaiorPagar and ProximoPagar supply keys from a table's
 * maximum or from a sequence. The title loop derives each property from the row number by
 * remainders, and the later steps rely on this when they pick titles by position from the first 48
 * keys. Changing a cycle therefore changes which title is settled, overdue or open in those steps.
 */
#include "suite/demo/DemoTitulosPagar.h"

#include "platform/db/engine/Engine.h"
#include "suite/demo/DemoData.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace orlex::suite {

using orlex::engine::Connection;

namespace {

// One prepared statement run for many rows.
class InsercaoPagar {
public:
    // Prepares the SQL once; the object keeps the statement for as long as it lives.
    InsercaoPagar(Connection &connection, const QString &sql) : FStatement(connection.Prepare(sql))
    {
    }
    // Names are given without the colon. The calls in InsertPayableDemo list every placeholder of
    // their SQL, with an empty QVariant for NULL, so no row depends on what the row before it had
    // bound.
    void Linha(std::initializer_list<std::pair<const char *, QVariant>> values)
    {
        FStatement->Reset();
        for (const auto &[name, value] : values)
            FStatement->Bind(QLatin1String(name), value);
        FStatement->Step();
        FStatement->Reset();
    }

private:
    std::shared_ptr<orlex::engine::Statement> FStatement;
};

// Every call uses up a value of the sequence. The sequence name is put into the text because SQL
// parameters stand for values, not for identifiers.
double ProximoPagar(Connection &c, const char *sequencia)
{
    auto q = c.Prepare(QStringLiteral("SELECT %1.NEXTVAL FROM DUAL").arg(QLatin1String(sequencia)));
    q->Reset();
    q->Step();
    const double v = q->ValueDouble(0);
    q->Reset();
    return v;
}

// Returns the first column as a number, and 0 when there is no row or the cell is NULL. That makes
// MAX + 1 start at 1 on an empty table, and lets the searches at the end treat 0 as "not found".
double MaiorPagar(Connection &c, const QString &sql)
{
    auto q = c.Prepare(sql);
    q->Reset();
    const double v = q->Step() && !q->IsNull(0) ? q->ValueDouble(0) : 0;
    q->Reset();
    return v;
}

// Cnpj12 holds the first twelve digits only; the check digits are worked out at insertion. The
// branch and account digits are text because a digit may be a letter, such as X.
struct FornecedorPagar {
    int Codigo;
    const char *Razao, *Fantasia, *Cnpj12;
    int Banco, Agencia;
    const char *DigitoAgencia;
    double Conta;
    const char *DigitoConta, *Situacao;
};

const FornecedorPagar FornecedoresPagar[] = {
    {101, "AGROPECUÁRIA SANTA LUZIA LTDA", "Santa Luzia", "123456780001", 237, 1234, "5", 45781, "2", "A"},
    {102, "TRANSPORTES RODOVIÁRIOS IGUAÇU S.A.", "Iguaçu Transportes", "234567890001", 341, 871, "0", 19822, "7", "A"},
    {103, "COMERCIAL DE EMBALAGENS PARANÁ LTDA", "Embalagens Paraná", "345678900001", 1, 3321, "X", 88012, "4", "A"},
    {104, "ENERGIA E SERVIÇOS DO SUL S.A.", "Energia Sul", "456789010001", 104, 458, "1", 700145, "9", "A"},
    {105, "METALÚRGICA VALE DO IVAÍ LTDA", "Vale do Ivaí", "567890120001", 33, 4410, "3", 130077, "1", "I"},
};

} // namespace

// Draws from random three times for each title, always in the order issue date, due date, value.
// The generator is shared with the caller, so an added, removed or reordered draw changes the
// values that follow it, including those drawn after this method returns.
void InsertPayableDemo(Connection &c, DemoRandom &random, const QStringList &users, int companies,
                       double today, int titulos)
{
    const auto executa = [&c](const QString &sql, const QHash<QString, QVariant> &p = {}) {
        c.Execute(sql, p);
    };
    // The species of payables, allowed to every demo user with the receivables' "DM".
    const double dup = MaiorPagar(c, QStringLiteral("SELECT MAX(SEQUENCIAL_ESPECIE_TITULO) FROM ORLEX_FIN.ESPECIE_TITULO")) + 1;
    // Both keys come from a single read of the maximum: with 4 as the highest, DUP becomes 5 and
    // TIT 6.
    const double tit = dup + 1;
    executa(QStringLiteral("INSERT INTO ORLEX_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE,"
                           " DESCRICAO, NECESSITA_APROVACAO) VALUES (:S, 'DUP', 'Duplicata a Pagar', 1)"),
            {{QStringLiteral("S"), dup}});
    executa(QStringLiteral("INSERT INTO ORLEX_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE,"
                           " DESCRICAO, NECESSITA_APROVACAO) VALUES (:S, 'TIT', 'Título a Pagar', 0)"),
            {{QStringLiteral("S"), tit}});
    {
        // One row for each user and species, so two users get six rows; the literal 1.0 is the
        // receivables' species.
        InsercaoPagar permite(c, QStringLiteral("INSERT INTO ORLEX_FIN.ESPECIE_TITULO_USUARIO"
                                                " (ID_ESPECIE_TITULO, USUARIO) VALUES (:E, :U)"));
        for (const QString &u : users)
            for (double e : {dup, tit, 1.0})
                permite.Linha({{"E", e}, {"U", u}});
    }
    // Every employee of the demo sees every payable title.
    executa(QStringLiteral("UPDATE ORLEX_RH.FUNCIONARIO SET VISUALIZAR_TITULO_PAGAR = 1"
                           " WHERE USERNAME IS NOT NULL"));
    // Has no WHERE, so it sets payment approval on every configuration row.
    executa(QStringLiteral("UPDATE ORLEX.CONFIG_ORLEX SET APROVACAO_PAGAMENTO = 1"));

    // Suppliers with their bank accounts; the last one is inactive.
    for (const FornecedorPagar &f : FornecedoresPagar) {
        // The stored number is these twelve digits followed by the check digits computed from
        // them.
        const QString base = QLatin1String(f.Cnpj12);
        executa(QStringLiteral("INSERT INTO ORLEX_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, NOME_FANTASIA,"
                               " CGC, TIPO_PESSOA, SITUACAO, CODIGO_BANCO, CODIGO_AGENCIA, DIGITO_AGENCIA,"
                               " CONTA_CORRENTE_FORNECEDOR, DIGITO_CONTA_CORRENTE, UF, CIDADE)"
                               " VALUES (:C, :R, :F, :G, 'J', :S, :B, :A, :DA, :CC, :DC, 'PR', 'Londrina')"),
                {{QStringLiteral("C"), f.Codigo}, {QStringLiteral("R"), QString::fromUtf8(f.Razao)},
                 {QStringLiteral("F"), QString::fromUtf8(f.Fantasia)},
                 {QStringLiteral("G"), base + CnpjCheckDigits(base)},
                 {QStringLiteral("S"), QLatin1String(f.Situacao)}, {QStringLiteral("B"), f.Banco},
                 {QStringLiteral("A"), f.Agencia}, {QStringLiteral("DA"), QLatin1String(f.DigitoAgencia)},
                 {QStringLiteral("CC"), f.Conta}, {QStringLiteral("DC"), QLatin1String(f.DigitoConta)}});
    }

    // An exchange contract's and a supply contract's register.
    executa(QStringLiteral("INSERT INTO ORLEX_FIN.TIPO_CONTRATO (ID_TIPO_CONTRATO, TIPO) VALUES (901, 'FO')"));
    // Contract 901 is the one that titles of origin T refer to in the loop below.
    executa(QStringLiteral("INSERT INTO ORLEX_FIN.CONTRATO (ID_CONTRATO, ID_TIPO_CONTRATO, CODIGO_EMPRESA,"
                           " CODIGO_FORNECEDOR, DATA, VALOR) VALUES (901, 901, 1, 102, :D, 120000)"),
            {{QStringLiteral("D"), today - 90}});

    // The titles: origins, approval states and currencies in turn, a third settled, a third
    // overdue and a third not yet due.
    const char *const origens[] = {"D", "M", "T", "A", "P", "C", "O", "L"};
    // The cycles have lengths 8, 5, 7 and 7, and the state below repeats every 3 rows. Lengths
    // without a common factor pair up in all combinations as i grows, so each origin meets each
    // state within 24 rows.
    const char *const situacoes[] = {"N", "A", "V", "R", "N"};
    // As long as fornecedores, so index and supplier are tied: supplier 104 always has index 2,
    // supplier 2 always has index 3, and the others have index 1.
    const int indices[] = {1, 1, 1, 2, 1, 3, 1};
    const int fornecedores[] = {101, 102, 103, 104, 1, 2, 3};
    // At least 48 titles, whatever the caller asks for, so that the positions used after the loop
    // exist.
    const int total = std::max(titulos, 48);
    // :E fills both company columns and :V both due dates, so a demo title starts with its
    // original due date unchanged.
    InsercaoPagar titulo(
        c, QStringLiteral(
               "INSERT INTO ORLEX_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA,"
               " CODIGO_EMPRESA_LOCAL, NUMERO_TITULO, NUMERO_TITULO_BANCO, SEQUENCIAL_ESPECIE_TITULO,"
               " ORIGEM, DOCUMENTO, CODIGO_FORNECEDOR, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL,"
               " DATA_VENCIMENTO, DATA_BAIXA, VALOR, VALOR_PAGO, CODIGO_INDICE, JUROS_MULTA, MULTA,"
               " JUROS_MORA, MORA_DIARIA, TIPO_DESCONTO, SITUACAO_APROVACAO, USUARIO_CRIACAO,"
               " CODIGO_USUARIO, ID_CONTRATO, SEQUENCIAL_NOTA_ENTRADA, MODALIDADE_PAGAMENTO,"
               " CODIGO_BANCO, OBSERVACAO)"
               " VALUES (:K, :E, :E, :N, '.', :ES, :O, :DOC, :F, :EM, :V, :V, :B, :VALOR, :PAGO, :I,"
               " 2, :MULTA, 0.033, :MORA, 'P', :SIT, :U, 1, :CT, :NE, '00', :BANCO, :OBS)"));
    InsercaoPagar aprovacao(
        c, QStringLiteral("INSERT INTO ORLEX_FIN.TITULO_PAGAR_APROVACAO (ID_TITULO_PAGAR_APROVACAO,"
                          " SEQUENCIAL_TITULO_PAGAR, TIPO, USUARIO, DATA)"
                          " VALUES (ORLEX_FIN.SQ_TITULO_PAGAR_APROVACAO.NEXTVAL, :K, :T, :U, :D)"));
    InsercaoPagar pagamento(
        c, QStringLiteral("INSERT INTO ORLEX_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO,"
                          " SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_MOVIMENTO_BANCARIO, CODIGO_TIPO_BAIXA,"
                          " DATA, VALOR_BRUTO, VALOR_LIQUIDO, MOEDA_PAGAMENTO, VALOR_COTACAO)"
                          " VALUES (ORLEX_FIN.SQ_PAGAMENTO_TITULO.NEXTVAL, :K, :M, 1, :D, :B, :L, :I, 1)"));
    QVector<double> chaves;
    // Keys are counted on from the highest one present, without using the sequence, so the
    // sequence has to catch up after the loop.
    const double primeira = MaiorPagar(c, QStringLiteral("SELECT MAX(SEQUENCIAL_TITULO_PAGAR) FROM ORLEX_FIN.TITULO_PAGAR")) + 1;
    for (int i = 0; i < total; ++i) {
        const double chave = primeira + i;
        const QString origem = QLatin1String(origens[i % 8]);
        const QString situacao = QLatin1String(situacoes[i % 5]);
        const int indice = indices[i % 7];
        const int estado = i % 3; // 0 not yet due, 1 overdue, 2 settled
        const int fornecedor = fornecedores[i % 7];
        // Issued at least 40 days ago, while a past due date lies at most 35 days back, so no
        // title falls due before it was issued.
        const double emissao = today - 40 - random.Between(0, 30);
        const double vencimento = estado == 0 ? today + random.Between(0, 60) : today - random.Between(1, 35);
        // Drawn in cents and divided by 100, so that values have two decimals: 150.00 to 25000.00
        // for index 1 and 10.00 to 800.00 for the others.
        const double valor = indice == 1 ? random.Between(15000, 2500000) / 100.0
                                         : random.Between(1000, 80000) / 100.0;
        // Eight titles in a row share a company, which gives each block all eight origins. With
        // two companies, rows 0 to 7 go to company 1, 8 to 15 to company 2, and 16 to 23 to
        // company 1 again. The max avoids a remainder by zero.
        const int empresa = 1 + (i / 8) % std::max(1, companies);
        const double baixa = estado == 2 ? vencimento : 0;
        // MULTA is 2% and MORA 0.033% of the value, rounded to cents, matching the rates fixed in
        // the SQL. For 1234.56, round(2469.12) / 100 gives 24.69 and round(40.74) / 100 gives
        // 0.41. The settlement date and paid value are filled for state 2 only. With an empty user
        // list the remainder is taken by 1 and value(0) yields an empty string instead of failing.
        titulo.Linha({{"K", chave},
                      {"E", empresa},
                      {"N", QStringLiteral("%1/%2").arg(20000 + i).arg(1 + i % 3)},
                      {"ES", i % 4 == 3 ? tit : dup},
                      {"O", origem},
                      {"DOC", origem == u"C" ? QVariant(QStringLiteral("%1").arg(5000 + i)) : QVariant()},
                      {"F", fornecedor},
                      {"EM", emissao},
                      {"V", vencimento},
                      {"B", estado == 2 ? QVariant(baixa) : QVariant()},
                      {"VALOR", valor},
                      {"PAGO", estado == 2 ? QVariant(valor) : QVariant(0.0)},
                      {"I", indice},
                      {"MULTA", std::round(valor * 2) / 100.0},
                      {"MORA", std::round(valor * 0.033) / 100.0},
                      {"SIT", situacao},
                      {"U", users.value(i % std::max<qsizetype>(1, users.size()))},
                      {"CT", origem == u"T" ? QVariant(901) : QVariant()},
                      {"NE", origem == u"M" ? QVariant(90000 + i) : QVariant()},
                      {"BANCO", i % 2 ? QVariant(237) : QVariant(341)},
                      {"OBS", i < 48 ? QVariant(QStringLiteral("Título de demonstração")) : QVariant()}});
        // Situation N has no approval rows and R has a single R row. A and V get a V row first and
        // then a row with their own letter, dated a little over a day later, so the steps sort in
        // the right order.
        if (situacao != u"N") {
            if (situacao != u"R")
                aprovacao.Linha({{"K", chave}, {"T", QStringLiteral("V")}, {"U", users.value(0)}, {"D", emissao + 1.4}});
            aprovacao.Linha({{"K", chave}, {"T", situacao == u"V" ? QStringLiteral("V") : situacao},
                             {"U", users.value(0)}, {"D", emissao + 2.6}});
        }
        // A settled title starts with one payment of its full value and no bank movement; two of
        // these payments are replaced below.
        if (estado == 2)
            pagamento.Linha({{"K", chave}, {"M", QVariant()}, {"D", baixa}, {"B", valor}, {"L", valor}, {"I", indice}});
        // Position i of chaves belongs to row i of the loop, so the remainders still tell what a
        // title is: chaves[2] and chaves[5] are settled because 2 % 3 and 5 % 3 are both 2.
        if (i < 48)
            chaves << chave;
    }
    // The sequence goes on after the demo's keys.
    while (ProximoPagar(c, "ORLEX_FIN.SQ_TITULO_PAGAR") < primeira + total) {
    }

    // Payments from two banks on a settled title, from one bank on another; the movements of
    // the demo's bank accounts.
    QVector<double> contas;
    {
        // Takes the lowest account of each bank, so two results always belong to two different
        // banks.
        auto q = c.Prepare(QStringLiteral(
            "SELECT MIN(C.SEQUENCIAL_CONTA_CORRENTE) FROM ORLEX_FIN.CONTA_CORRENTE C"
            "  JOIN ORLEX_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"
            " GROUP BY A.CODIGO_BANCO ORDER BY 1"));
        q->Reset();
        while (contas.size() < 2 && q->Step())
            contas << q->ValueDouble(0);
        q->Reset();
    }
    // With accounts at fewer than two banks this step is skipped, and the titles keep their
    // payments from the loop.
    if (contas.size() == 2 && chaves.size() >= 9) {
        const double pagoDuasVezes = chaves[2], pagoUmaVez = chaves[5];
        // The loop already paid both titles in full; without this DELETE their payments would add
        // up to twice the value.
        executa(QStringLiteral("DELETE FROM ORLEX_FIN.PAGAMENTO_TITULO WHERE SEQUENCIAL_TITULO_PAGAR IN (:A, :B)"),
                {{QStringLiteral("A"), pagoDuasVezes}, {QStringLiteral("B"), pagoUmaVez}});
        // Writes a bank movement and the payment that points at it, for the share parte of the
        // title's value. Company, date and value are read from the title, so it must be a settled
        // one with DATA_BAIXA filled.
        const auto paga = [&](double chave, double conta, const char *documento, double parte) {
            // Drawn beforehand because both INSERTs need the same key.
            const double movimento = ProximoPagar(c, "ORLEX_FIN.SQ_MOVIMENTO_BANCARIO");
            executa(QStringLiteral("INSERT INTO ORLEX_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO,"
                                   " CODIGO_EMPRESA, SEQUENCIAL_CONTA_CORRENTE, DATA, CODIGO_ESPECIE_MOVIMENTO,"
                                   " DOCUMENTO, VALOR, ORIGEM)"
                                   " SELECT :M, CODIGO_EMPRESA, :C, DATA_BAIXA, 2, :DOC, VALOR * :P, 'P'"
                                   "   FROM ORLEX_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K"),
                    {{QStringLiteral("M"), movimento}, {QStringLiteral("C"), conta},
                     {QStringLiteral("DOC"), QLatin1String(documento)}, {QStringLiteral("P"), parte},
                     {QStringLiteral("K"), chave}});
            executa(QStringLiteral("INSERT INTO ORLEX_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO,"
                                   " SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_MOVIMENTO_BANCARIO, CODIGO_TIPO_BAIXA,"
                                   " DATA, VALOR_BRUTO, VALOR_LIQUIDO, MOEDA_PAGAMENTO, VALOR_COTACAO)"
                                   " SELECT ORLEX_FIN.SQ_PAGAMENTO_TITULO.NEXTVAL, :K, :M, 1, DATA_BAIXA,"
                                   " ROUND(VALOR * :P, 2), ROUND(VALOR * :P, 2), CODIGO_INDICE, 1"
                                   "   FROM ORLEX_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K"),
                    {{QStringLiteral("K"), chave}, {QStringLiteral("M"), movimento}, {QStringLiteral("P"), parte}});
        };
        // The shares add up to 1, and the rounded payments add up to the title's value: 150.01
        // splits into 90.01 and 60.00.
        paga(pagoDuasVezes, contas[0], "TED-4471", 0.6);
        paga(pagoDuasVezes, contas[1], "TED-4472", 0.4);
        paga(pagoUmaVez, contas[0], "CHQ-000871", 1.0);
    }
    if (chaves.size() >= 12) {
        // payment instructions: one kind on a title, two kinds on another
        InsercaoPagar modalidade(
            c, QStringLiteral("INSERT INTO ORLEX_FIN.TITULO_PAGAR_MODALIDADE (SEQUENCIAL_TITULO_PAGAR_MODAL,"
                              " SEQUENCIAL_TITULO_PAGAR, CODIGO_BANCO, DESCRICAO_MODALIDADE, VALOR_DOCUMENTO)"
                              " VALUES (:M, :K, 237, :D, 100)"));
        // Read once before the three inserts, which is why they add 1, 2 and 3 themselves.
        const double m = MaiorPagar(c, QStringLiteral("SELECT MAX(SEQUENCIAL_TITULO_PAGAR_MODAL) FROM ORLEX_FIN.TITULO_PAGAR_MODALIDADE"));
        modalidade.Linha({{"M", m + 1}, {"K", chaves[0]}, {"D", QStringLiteral("PIX")}});
        modalidade.Linha({{"M", m + 2}, {"K", chaves[3]}, {"D", QStringLiteral("TED")}});
        modalidade.Linha({{"M", m + 3}, {"K", chaves[3]}, {"D", QStringLiteral("BOLETO BANCÁRIO")}});
        // sent to the bank, no return yet: an open title, and a settled one (never waiting)
        InsercaoPagar item(c, QStringLiteral("INSERT INTO ORLEX_FIN.ITEM_PAGAMENTO_ELETRONICO"
                                             " (ID_ITEM_PAGAMENTO_ELETRONICO, SEQUENCIAL_TITULO_PAGAR, DATA_ENVIO, RETORNO)"
                                             " VALUES (ORLEX_FIN.SQ_ITEM_PAGAMENTO_ELETRONICO.NEXTVAL, :K, :D, :R)"));
        // An empty RETORNO means that the bank has not answered. By position, chaves[0] is not yet
        // due, chaves[1] is overdue, chaves[2] is settled, and chaves[4] is overdue but has its
        // answer.
        item.Linha({{"K", chaves[0]}, {"D", today - 1}, {"R", QVariant()}});
        item.Linha({{"K", chaves[1]}, {"D", today - 1}, {"R", QVariant()}});
        item.Linha({{"K", chaves[2]}, {"D", today - 3}, {"R", QVariant()}});
        item.Linha({{"K", chaves[4]}, {"D", today - 3}, {"R", QStringLiteral("00 - Crédito efetuado")}});
        // a dollar contract title with its exchange contract
        for (double k : chaves) {
            // Gives 0 for a title whose origin is not T, as the query then finds no row. The first
            // match is chaves[10]: 10 % 8 = 2 is origin T and 10 % 7 = 3 is index 2.
            const double indice = MaiorPagar(c, QStringLiteral("SELECT CODIGO_INDICE FROM ORLEX_FIN.TITULO_PAGAR"
                                                               " WHERE SEQUENCIAL_TITULO_PAGAR = %1 AND ORIGEM = 'T'").arg(k));
            if (indice == 2 || indice == 3) {
                executa(QStringLiteral("INSERT INTO ORLEX_FIN.CONTRATO_CAMBIO (ID_CONTRATO_CAMBIO,"
                                       " SEQUENCIAL_TITULO_PAGAR, NUMERO_CONTRATO, DATA, VALOR_CAMBIO)"
                                       " VALUES (1, :K, 'ACC-2026/0031', :D, 5.1320)"),
                        {{QStringLiteral("K"), k}, {QStringLiteral("D"), today - 20}});
                // Stops at the first match, since the exchange contract has the fixed key 1 and
                // can be inserted once only.
                break;
            }
        }
        // an inbound-invoice title behind the export order of the receivables' demo
        for (double k : chaves) {
            // Gives 0 unless the origin is M. The first such title is chaves[1], whose inbound
            // invoice is 90001.
            const double nota = MaiorPagar(c, QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM ORLEX_FIN.TITULO_PAGAR"
                                                             " WHERE SEQUENCIAL_TITULO_PAGAR = %1 AND ORIGEM = 'M'").arg(k));
            // COUNT serves as the test that InsertTitleListDemo has written its sales order. That
            // method writes nothing when it finds too few titles; the loop then runs to its end
            // without linking anything.
            if (nota > 0 && MaiorPagar(c, QStringLiteral("SELECT COUNT(*) FROM ORLEX_VEN.ORDEM_VENDA WHERE ID_ORDEM_VENDA = 1")) > 0) {
                // Ties the export invoice to the sales order, so that the inbound invoice linked
                // next leads through invoice 1 to that order.
                executa(QStringLiteral("UPDATE ORLEX_VEN.INVOICE SET ID_ORDEM_VENDA = 1 WHERE ID_INVOICE = 1"));
                executa(QStringLiteral("INSERT INTO ORLEX_MAT.NOTA_ENTRADA_INVOICE (SEQUENCIAL_NOTA_ENTRADA, ID_INVOICE)"
                                       " VALUES (:N, 1)"),
                        {{QStringLiteral("N"), nota}});
                break;
            }
        }
    }
}

} // namespace orlex::suite
