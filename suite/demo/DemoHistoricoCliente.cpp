/*
 * Builds a sales history for up to three customers: six orders each, about a month apart, and for
 * each order an invoice with the same four products. The products are inserted first, because
 * order and invoice lines refer to their keys. New keys in the order, invoice, product and return
 * tables come from ProximaChave, so a row has to be inserted before the next key of its table is
 * asked for. Quantities and products follow from the loop counters, which makes every run produce
 * the same figures. The order and invoice of the second month also carry a partial return.
 */
#include "suite/demo/DemoHistoricoCliente.h"

#include "platform/db/engine/Engine.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <cmath>

namespace orlex::suite {

using orlex::engine::Connection;

namespace {

// Takes the highest key in the table plus one, or 1 for an empty table. It reserves nothing: two
// calls without an insert between them return the same key. Table and column are pasted into the
// statement because identifiers cannot be bound, so they must be fixed names from the code.
double ProximaChave(Connection &connection, const char *tabela, const char *coluna)
{
    auto q = connection.Prepare(QStringLiteral("SELECT NVL(MAX(%1), 0) + 1 FROM %2")
                                    .arg(QLatin1String(coluna), QLatin1String(tabela)));
    q->Reset();
    const double chave = q->Step() ? q->ValueDouble(0) : 1;
    q->Reset();
    return chave;
}

struct TProdutoDemo {
    const char *Descricao;
    const char *Faturamento;
    // "U" prices the product by the piece, any other value by the kilogram; the test is on the
    // first letter.
    const char *Unidade;
    // Per piece or per kilogram, depending on Unidade.
    double Preco;
    // Kilograms per piece, also for products priced by the kilogram.
    double Peso;
};

} // namespace

// Returns early when there is no customer with titles or cheques, and again when the sales
// category is missing. The second return comes after the category update, which then stands
// without any orders.
void InsertCustomerHistoryDemo(Connection &connection, double today)
{
    // The three customers with the most titles and cheques, each with its representative.
    QVector<std::pair<double, double>> clientes;
    {
        // UNION ALL keeps repeated pairs, so COUNT(*) counts documents and not distinct
        // representatives. The customer code breaks ties, which keeps the choice stable.
        auto q = connection.Prepare(QStringLiteral(
            // An order always has its representative: the customer's documents' own, or else
            // the first representative of the register.
            "SELECT X.CODIGO_CLIENTE, NVL(MAX(X.CODIGO_REPRESENTANTE),"
            " (SELECT MIN(R.CODIGO_REPRESENTANTE) FROM ORLEX_FIN.REPRESENTANTE R)) FROM ("
            " SELECT CODIGO_CLIENTE, CODIGO_REPRESENTANTE FROM ORLEX_FIN.TITULO_RECEBER"
            " UNION ALL SELECT CODIGO_CLIENTE, CODIGO_REPRESENTANTE FROM ORLEX_FIN.CHEQUE_PRE) X"
            " GROUP BY X.CODIGO_CLIENTE ORDER BY COUNT(*) DESC, X.CODIGO_CLIENTE"));
        q->Reset();
        while (clientes.size() < 3 && q->Step())
            clientes.append({q->ValueDouble(0), q->ValueDouble(1)});
        q->Reset();
    }
    if (clientes.isEmpty())
        return;
    // Only "Venda" and "Exportação" sell.
    connection.Execute(
        QStringLiteral("UPDATE ORLEX_VEN.CATEGORIA_PEDIDO SET OPERACAO = 'B'"
                       " WHERE DESCRICAO IN ('Bonificação', 'Remessa para demonstração')"));
    double categoria = 0;
    {
        auto q = connection.Prepare(
            QStringLiteral("SELECT MIN(SEQUENCIAL_CATEGORIA_PEDIDO) FROM ORLEX_VEN.CATEGORIA_PEDIDO"
                           " WHERE DESCRICAO = 'Venda'"));
        q->Reset();
        if (q->Step())
            categoria = q->ValueDouble(0);
        q->Reset();
    }
    // Zero stands for no "Venda" category, and an order needs one.
    if (categoria == 0)
        return;

    static const TProdutoDemo produtos[] = {
        {"QUEIJO MUSSARELA PECA 4KG", "QUEIJO MUSSARELA", "K", 31.90, 4},
        {"QUEIJO PRATO FATIADO 150G", "QUEIJO PRATO FATIADO", "U", 8.45, 0.15},
        {"MANTEIGA COM SAL 200G", "MANTEIGA COM SAL", "U", 11.20, 0.2},
        {"IOGURTE MORANGO 170G", "IOGURTE MORANGO", "U", 2.35, 0.17},
        {"REQUEIJAO CREMOSO 200G", "REQUEIJAO CREMOSO", "U", 7.80, 0.2},
        {"DOCE DE LEITE PASTOSO 400G", "DOCE DE LEITE", "U", 12.60, 0.4},
    };
    // Runs parallel to produtos: sequenciais[k] is the key of produtos[k], which the lines below
    // rely on.
    QVector<double> sequenciais;
    for (int i = 0; i < int(std::size(produtos)); ++i) {
        const double seq = ProximaChave(connection, "ORLEX_VEN.PRODUTO", "SEQUENCIAL_PRODUTO");
        // The product codes run from 1100 to 1150 in steps of ten. The one weight is stored as
        // both gross and net.
        connection.Execute(
            QStringLiteral("INSERT INTO ORLEX_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO,"
                           " DESCRICAO, TIPO_UNIDADE_MEDIDA, PESO_BRUTO, PESO_LIQUIDO,"
                           " DESCRICAO_FATURAMENTO) VALUES (:S, :C, :D, :U, :P, :P, :F)"),
            {{QStringLiteral("S"), seq},
             {QStringLiteral("C"), 1100 + 10 * i},
             {QStringLiteral("D"), QString::fromUtf8(produtos[i].Descricao)},
             {QStringLiteral("U"), QString::fromLatin1(produtos[i].Unidade)},
             {QStringLiteral("P"), produtos[i].Peso},
             {QStringLiteral("F"), QString::fromUtf8(produtos[i].Faturamento)}});
        sequenciais << seq;
    }

    // Counts over all customers and is not reset, so that order, invoice and return numbers do not
    // repeat within a run: 26-4101 to 26-4118 and 51201 to 51218 for three customers.
    int numero = 0;
    for (int c = 0; c < clientes.size(); ++c) {
        const auto [cliente, representante] = clientes[c];
        for (int mes = 0; mes < 6; ++mes) {
            ++numero;
            // The newest order of the first customer is 12 days old and its oldest 162 (12 + 30 *
            // 5). Subtracting c moves each further customer back one day, so their orders do not
            // share dates.
            const double emissao = std::floor(today) - 12 - 30 * mes - c;
            // Both the order's lines and its invoice refer to this key.
            const double pedido = ProximaChave(connection, "ORLEX_VEN.PEDIDO", "SEQUENCIAL_PEDIDO");
            connection.Execute(
                QStringLiteral("INSERT INTO ORLEX_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO,"
                               " CODIGO_EMPRESA, DATA_EMISSAO, SEQUENCIAL_CATEGORIA_PEDIDO,"
                               " CODIGO_CLIENTE, CODIGO_REPRESENTANTE, SITUACAO,"
                               " DATA_FATURAMENTO) VALUES (:P, :N, 1, :E, :CAT, :C, :R, 'F', :F)"),
                {{QStringLiteral("P"), pedido},
                 {QStringLiteral("N"), QStringLiteral("26-%1").arg(4100 + numero)},
                 {QStringLiteral("E"), emissao},
                 {QStringLiteral("CAT"), categoria},
                 {QStringLiteral("C"), cliente},
                 {QStringLiteral("R"), representante > 0 ? QVariant(representante) : QVariant()},
                 {QStringLiteral("F"), emissao + 1}});
            // The key is taken before the lines because they refer to it, while the invoice row
            // follows after them, once its totals are known. It stays valid as no other invoice is
            // inserted in between.
            const double nota =
                ProximaChave(connection, "ORLEX_MAT.NOTA_SAIDA", "SEQUENCIAL_NOTA_SAIDA");
            double total = 0, peso = 0, volumes = 0;
            for (int p = 0; p < 4; ++p) {
                // Four consecutive positions out of six, wrapping at the end, so one order never
                // repeats a product.
                const int k = (mes + c + p) % int(std::size(produtos));
                const TProdutoDemo &produto = produtos[k];
                // Yields 6, 12, 18, 24 or 30 pieces. The first customer's newest order has 6, 18,
                // 30 and 12 of the first four products.
                const double quantidade = 6 + 6 * ((mes + 2 * p + c) % 5);
                const double kg = quantidade * produto.Peso;
                // Six 4 kg cheeses weigh 24 kg and cost 24 * 31.90 = 765.60, while 18 packs at
                // 8.45 cost 152.10 whatever they weigh.
                const double valor =
                    produto.Unidade[0] == 'U' ? quantidade * produto.Preco : kg * produto.Preco;
                // Each line is rounded to cents before adding, so the total equals the sum of the
                // rounded lines. The order traced above comes to 765.60 + 152.10 + 336.00 + 28.20
                // = 1281.90.
                total += std::round(valor * 100) / 100;
                peso += kg;
                // Counts lines, not pieces, so the invoice's QUANTIDADE_TOTAL is 4.
                volumes += 1;
                // The two returned pieces sit on the first line of the second month's order, the
                // one whose invoice gets a return below. The smallest quantity is 6, so 2 always
                // fits.
                connection.Execute(
                    QStringLiteral("INSERT INTO ORLEX_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO,"
                                   " SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, QUANTIDADE,"
                                   " VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA, QUANTIDADE_DEVOLVIDA)"
                                   " VALUES (:I, :P, :S, :Q, :V, :U, :D)"),
                    {{QStringLiteral("I"),
                      ProximaChave(connection, "ORLEX_VEN.ITEM_PEDIDO", "SEQUENCIAL_ITEM_PEDIDO")},
                     {QStringLiteral("P"), pedido},
                     {QStringLiteral("S"), sequenciais[k]},
                     {QStringLiteral("Q"), quantidade},
                     {QStringLiteral("V"), produto.Preco},
                     {QStringLiteral("U"), QString::fromLatin1(produto.Unidade)},
                     {QStringLiteral("D"), mes == 1 && p == 0 ? QVariant(2.0) : QVariant()}});
                // Repeats the order line with its weight, which a price per kilogram needs to give
                // the line's value.
                connection.Execute(
                    QStringLiteral("INSERT INTO ORLEX_VEN.ITEM_SAIDA_PRODUTO"
                                   " (ID_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA,"
                                   " SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, PESO,"
                                   " DESCONTO, VALOR_UNITARIO) VALUES (:I, :N, :S, :U, :Q, :K, 0,"
                                   " :V)"),
                    {{QStringLiteral("I"), ProximaChave(connection, "ORLEX_VEN.ITEM_SAIDA_PRODUTO",
                                                        "ID_ITEM_SAIDA_PRODUTO")},
                     {QStringLiteral("N"), nota},
                     {QStringLiteral("S"), sequenciais[k]},
                     {QStringLiteral("U"), QString::fromLatin1(produto.Unidade)},
                     {QStringLiteral("Q"), quantidade},
                     {QStringLiteral("K"), kg},
                     {QStringLiteral("V"), produto.Preco}});
            }
            // The date is the order's billing date, one day after issue. Weight is rounded only
            // here, after adding up: 24 + 2.7 + 6 + 2.04 = 34.74 kg in the example.
            connection.Execute(
                QStringLiteral("INSERT INTO ORLEX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA,"
                               " CODIGO_EMPRESA, NOTA_SAIDA, ESPECIE_NOTA, SERIE_NOTA,"
                               " DATA_EMISSAO, VALOR_TOTAL, SEQUENCIAL_PEDIDO, SITUACAO,"
                               " QUANTIDADE_TOTAL, PESO_BRUTO)"
                               " VALUES (:S, 1, :N, 'NFE', '1', :E, :V, :P, 'N', :Q, :K)"),
                {{QStringLiteral("S"), nota},
                 {QStringLiteral("N"), 51200 + numero},
                 {QStringLiteral("E"), emissao + 1},
                 {QStringLiteral("V"), total},
                 {QStringLiteral("P"), pedido},
                 {QStringLiteral("Q"), volumes},
                 {QStringLiteral("K"), std::round(peso * 100) / 100}});
            // The second month's invoice came back in part.
            if (mes == 1) {
                // The return covers a single invoice, so its key also serves as the key of the
                // linking row. The return itself goes in first because the link refers to it.
                const double devolucao =
                    ProximaChave(connection, "ORLEX_VEN.DEVOLUCAO_CLIENTE", "ID_DEVOLUCAO_CLIENTE");
                connection.Execute(
                    QStringLiteral("INSERT INTO ORLEX_VEN.DEVOLUCAO_CLIENTE (ID_DEVOLUCAO_CLIENTE,"
                                   " CODIGO_CLIENTE, NUMERO_NOTA_ENTRADA, SITUACAO)"
                                   " VALUES (:D, :C, :N, 'A')"),
                    {{QStringLiteral("D"), devolucao},
                     {QStringLiteral("C"), cliente},
                     {QStringLiteral("N"), 9300 + numero}});
                connection.Execute(
                    QStringLiteral("INSERT INTO ORLEX_VEN.DEVOLUCAO_CLIENTE_NOTA"
                                   " (ID_DEVOLUCAO_CLIENTE_NOTA, ID_DEVOLUCAO_CLIENTE,"
                                   " SEQUENCIAL_NOTA_SAIDA) VALUES (:D, :D, :N)"),
                    {{QStringLiteral("D"), devolucao}, {QStringLiteral("N"), nota}});
            }
        }
        // Partners of a customer that has none yet.
        connection.Execute(
            QStringLiteral("INSERT INTO ORLEX_FIN.CLIENTE_PROPRIETARIO (ID_CLIENTE_PROPRIETARIO,"
                           " CODIGO_CLIENTE, NOME, CPF, PERCENTUAL, DATA_ENTRADA)"
                           " SELECT ORLEX_FIN.SQ_CLIENTE_PROPRIETARIO.NEXTVAL, :C, :N, :CPF, 70,"
                           " TO_DATE('2012-06-01', 'YYYY-MM-DD') FROM DUAL WHERE NOT EXISTS"
                           " (SELECT 1 FROM ORLEX_FIN.CLIENTE_PROPRIETARIO P"
                           " WHERE P.CODIGO_CLIENTE = :C)"),
            {{QStringLiteral("C"), cliente},
             {QStringLiteral("N"), QStringLiteral("ROBERTO ALVES PEREIRA")},
             {QStringLiteral("CPF"), QStringLiteral("52998224725")}});
        // Has to follow the 70 percent insert, since it looks for exactly one such partner;
        // together the two make 100 percent. A customer whose own partners include no 70 percent
        // share gets neither row.
        connection.Execute(
            QStringLiteral("INSERT INTO ORLEX_FIN.CLIENTE_PROPRIETARIO (ID_CLIENTE_PROPRIETARIO,"
                           " CODIGO_CLIENTE, NOME, CPF, PERCENTUAL, DATA_ENTRADA)"
                           " SELECT ORLEX_FIN.SQ_CLIENTE_PROPRIETARIO.NEXTVAL, :C, :N, :CPF, 30,"
                           " TO_DATE('2016-02-15', 'YYYY-MM-DD') FROM DUAL WHERE 1 = (SELECT"
                           " COUNT(*) FROM ORLEX_FIN.CLIENTE_PROPRIETARIO P"
                           " WHERE P.CODIGO_CLIENTE = :C AND P.PERCENTUAL = 70)"),
            {{QStringLiteral("C"), cliente},
             {QStringLiteral("N"), QStringLiteral("LUCIANA MARTINS PEREIRA")},
             {QStringLiteral("CPF"), QStringLiteral("15350946056")}});
    }
}

} // namespace orlex::suite
