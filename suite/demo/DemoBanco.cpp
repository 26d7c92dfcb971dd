/*
 * Fills the bank register in one pass: it updates bank rows that already exist, then inserts
 * boleto layouts, financial products, bank histories and a homologation. The constant field tables
 * feed the layouts: Layout creates the head row and returns its key, and Campos writes one field
 * row per table entry under that key. Where rows refer to one another, the row referred to is
 * inserted first, and several of these references are plain numbers that must agree between the
 * lists.
 */
#include "suite/demo/DemoBanco.h"

#include "platform/db/engine/Engine.h"

#include <QString>
#include <QVariant>

namespace orlex::suite {

using orlex::engine::Connection;

namespace {

// One field of a boleto code, given as a slice of its characters. The bar-code entries in Febraban
// join without gaps: 1 to 3, 4, 5, 6 to 9, 10 to 19 and 20 to 44.
struct Campo {
    // Campos also uses this as the index of its two counters, so a value other than 0 or 1 would
    // reach outside that array.
    int Tipo; // 0 bar code, 1 digitable line
    const char *Nome;
    const char *Descricao;
    // Counted from 1 over the whole code, not within the free field: the tables of Bradesco and
    // Itaú begin at 20, where CAMPO_LIVRE begins.
    int Posicao;
    // The last character is Posicao + Tamanho - 1: VALOR_DOCUMENTO in the digitable line starts at
    // 38 with 10 characters and ends at 47.
    int Tamanho;
};

// The FEBRABAN fields every bank's bar code and digitable line share.
const Campo Febraban[] = {
    {0, "CODIGO_BANCO", "Banco", 1, 3},
    {0, "CODIGO_MOEDA", "Moeda", 4, 1},
    {0, "DIGITO_VERIFICADOR", "Dígito verificador", 5, 1},
    {0, "FATOR_VENCIMENTO", "Fator de vencimento", 6, 4},
    {0, "VALOR_DOCUMENTO", "Valor do documento", 10, 10},
    {0, "CAMPO_LIVRE", "Campo livre", 20, 25},
    {1, "CODIGO_BANCO", "Banco", 1, 3},
    {1, "CODIGO_MOEDA", "Moeda", 4, 1},
    {1, "DIGITO_VERIFICADOR", "Dígito verificador", 33, 1},
    {1, "FATOR_VENCIMENTO", "Fator de vencimento", 34, 4},
    {1, "VALOR_DOCUMENTO", "Valor do documento", 38, 10},
};

// Bradesco's free field: agency, wallet, nosso número, account.
const Campo Bradesco[] = {
    {0, "AGENCIA", "Agência", 20, 4},
    {0, "CARTEIRA", "Carteira", 24, 2},
    {0, "NOSSO_NUMERO", "Nosso número", 26, 11},
    {0, "CONTA", "Conta", 37, 7},
};

// Itaú's free field: wallet, nosso número, agency, account.
const Campo Itau[] = {
    {0, "CARTEIRA", "Carteira", 20, 3},
    {0, "NOSSO_NUMERO", "Nosso número", 23, 8},
    {0, "AGENCIA", "Agência", 32, 4},
    {0, "CONTA", "Conta", 36, 5},
};

// Draws the next number of a sequence, using it up even if the caller then inserts nothing. The
// name is pasted into the SQL because an identifier cannot be bound, so callers must pass a fixed
// name and not outside text. The result of Step() is not tested, as a select from DUAL gives one
// row.
double Proximo(Connection &connection, const char *sequencia)
{
    auto q = connection.Prepare(
        QStringLiteral("SELECT %1.NEXTVAL FROM DUAL").arg(QLatin1String(sequencia)));
    q->Reset();
    q->Step();
    const double valor = q->Value(0).toDouble();
    q->Reset();
    return valor;
}

// Adds a layout without fields and returns its key, which the caller hands to Campos. A padrao of
// 1 marks the bank's default layout; the calls below give each bank just one.
double Layout(Connection &connection, int banco, const char *descricao, int padrao)
{
    // Drawn before the insert, not inside it, because the key must also be returned.
    const double id = Proximo(connection, "ORLEX_FIN.SQ_TIPO_CODBAR");
    connection.Execute(QStringLiteral("INSERT INTO ORLEX_FIN.TIPO_CODBAR (ID_TIPO_CODBAR,"
                                      " CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO)"
                                      " VALUES (:ID, :B, :D, :P)"),
                       {{QStringLiteral("ID"), id},
                        {QStringLiteral("B"), banco},
                        {QStringLiteral("D"), QString::fromUtf8(descricao)},
                        {QStringLiteral("P"), padrao}});
    return id;
}

// Writes one CONFIG_BOLETO row per table entry. Taking the array by reference lets the compiler
// deduce its length N, so tables of different sizes need no count argument. ordemInicial lets a
// second call continue the bar-code numbering of the same layout.
template <size_t N>
void Campos(Connection &connection, double layout, int banco, const Campo (&campos)[N],
            int ordemInicial = 1)
{
    // Bar code and digitable line are numbered separately, and only the bar code starts at
    // ordemInicial. Febraban gives its six bar-code fields the orders 1 to 6 and its five line
    // fields 1 to 5.
    int ordem[2] = {ordemInicial, 1};
    for (const Campo &c : campos) {
        // The row keeps the bank's code beside the layout key, so banco must be the bank for which
        // the layout was created.
        connection.Execute(
            QStringLiteral("INSERT INTO ORLEX_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO,"
                           " CODIGO_BANCO, ID_TIPO_CODBAR, ORDEM, DESCRICAO, NOME_CAMPO, POSICAO,"
                           " TAMANHO, TIPO) VALUES (ORLEX_FIN.SQ_CONFIG_BOLETO.NEXTVAL, :B, :L,"
                           " :O, :D, :N, :P, :T, :K)"),
            {{QStringLiteral("B"), banco},
             {QStringLiteral("L"), layout},
             {QStringLiteral("O"), ordem[c.Tipo]++},
             {QStringLiteral("D"), QString::fromUtf8(c.Descricao)},
             {QStringLiteral("N"), QLatin1String(c.Nome)},
             {QStringLiteral("P"), c.Posicao},
             {QStringLiteral("T"), c.Tamanho},
             {QStringLiteral("K"), c.Tipo}});
    }
}

} // namespace

// The banks must exist beforehand, as they are only updated. In the SQL list at the end the order
// matters: histories 101 to 103 refer to species 1 (credit) and 201 to 203 to species 2 (debit),
// and the statement texts refer to histories 102, 201 and 103. The homologation needs an account
// at bank 237, because MIN over no accounts still yields a row, with a null account key.
void InsertBancoDemo(Connection &connection)
{
    // The ISPB code is kept as text because a number would lose leading zeros, as in 00360305.
    const struct {
        int Codigo;
        const char *Pagina;
        const char *Ispb;
    } bancos[] = {
        {1, "www.bb.com.br", "00000000"},       {33, "www.santander.com.br", "90400888"},
        {104, "www.caixa.gov.br", "00360305"},  {237, "www.bradesco.com.br", "60746948"},
        {341, "www.itau.com.br", "60701190"},   {748, "www.sicredi.com.br", "01181521"},
        {756, "www.sicoob.com.br", "02038232"},
    };
    // A listed bank that has no row is passed over, since an UPDATE that matches nothing changes
    // nothing.
    for (const auto &b : bancos)
        connection.Execute(QStringLiteral("UPDATE ORLEX_FIN.BANCO SET HOME_PAGE = :H,"
                                          " CODIGO_ISPB = :I, DESCRICAO_VENCIMENTO = 'BOM PARA '"
                                          " WHERE CODIGO_BANCO = :B"),
                           {{QStringLiteral("H"), QLatin1String(b.Pagina)},
                            {QStringLiteral("I"), QLatin1String(b.Ispb)},
                            {QStringLiteral("B"), b.Codigo}});
    // Bradesco prints its cheques and sends its payment files from here.
    connection.Execute(QStringLiteral(
        "UPDATE ORLEX_FIN.BANCO SET QUANTIDADE_LINHAS = 24, LARGURA = 80, QUANTIDADE_CHEQUES = 1,"
        " LINHA_VALOR = 2, COLUNA_VALOR = 60, LINHA_EXTENSO1 = 5, COLUNA_EXTENSO1 = 12,"
        " LINHA_EXTENSO2 = 7, COLUNA_EXTENSO2 = 2, LINHA_NOMINAL = 9, COLUNA_NOMINAL = 4,"
        " LINHA_DATA = 11, COLUNA_DATA = 32, LINHA_ANO = 11, COLUNA_ANO = 66,"
        " LINHA_VENCIMENTO = 13, COLUNA_VENCIMENTO = 4,"
        " REMESSA_PAGAMENTO_ELETRONICO = 'pagfor/remessa',"
        " RETORNO_PAGAMENTO_ELETRONICO = 'pagfor/retorno', VERSAO_LEIAUTE_ARQUIVO_PAGFOR = '089',"
        " VERSAO_LEIAUTE_LOTE_PAGFOR = '045', DENSIDADE_GRAVACAO_PAGFOR = '01600'"
        " WHERE CODIGO_BANCO = 237"));

    // Bar-code layouts of the payable boletos of the banks that issue boletos here.
    const double bradesco = Layout(connection, 237, "Boleto Bradesco", 1);
    // The shared fields go in first and take the bar-code orders 1 to 6.
    Campos(connection, bradesco, 237, Febraban);
    // Continues the same layout at 7, after those six: AGENCIA gets 7, CARTEIRA 8, NOSSO_NUMERO 9
    // and CONTA 10. If Febraban gains a bar-code field, this 7 and the one for Itaú must grow with
    // it.
    Campos(connection, bradesco, 237, Bradesco, 7);
    // A second layout for Bradesco with the shared fields only, so CAMPO_LIVRE stays one undivided
    // block; padrao 0 leaves the default with the layout above.
    Campos(connection, Layout(connection, 237, "Boleto FEBRABAN", 0), 237, Febraban);
    const double itau = Layout(connection, 341, "Boleto Itaú", 1);
    Campos(connection, itau, 341, Febraban);
    // Orders 7 to 10 again, but in Itaú's own sequence, with the wallet first. Position 31,
    // between NOSSO_NUMERO and AGENCIA, belongs to no entry of its table.
    Campos(connection, itau, 341, Itau, 7);
    // Banks 1 and 104 have no table of their own, so the general layout is their default.
    Campos(connection, Layout(connection, 1, "Boleto FEBRABAN", 1), 1, Febraban);
    Campos(connection, Layout(connection, 104, "Boleto FEBRABAN", 1), 104, Febraban);

    // Financial products and which bank offers them.
    const char *produtos[] = {"Cobrança registrada", "Pagamento a fornecedores (PAGFOR)",
                              "Conta garantida", "Desconto de duplicatas", "Custódia de cheques"};
    // Raised before each insert, so the products get the keys 1 to 5 in the order of the array.
    int id = 0;
    for (const char *p : produtos)
        connection.Execute(
            QStringLiteral("INSERT INTO ORLEX_FIN.PRODUTO_FINANCEIRO"
                           " (ID_PRODUTO_FINANCEIRO, DESCRICAO) VALUES (:I, :D)"),
            {{QStringLiteral("I"), ++id}, {QStringLiteral("D"), QString::fromUtf8(p)}});
    // Bank code first, then product key by position in produtos: {237, 5} gives Bradesco 'Custódia
    // de cheques'. Reordering produtos would change what these pairs mean. Product 4 is offered by
    // no bank here.
    const std::pair<int, int> oferecidos[] = {{237, 1}, {237, 2}, {237, 5}, {341, 1}, {341, 3}};
    for (const auto &[banco, produto] : oferecidos)
        connection.Execute(
            QStringLiteral("INSERT INTO ORLEX_FIN.BANCO_PRODUTO_FINANCEIRO"
                           " (ID_BANCO_PRODUTO_FINANCEIRO, ID_PRODUTO_FINANCEIRO,"
                           " CODIGO_BANCO) VALUES"
                           " (ORLEX_FIN.SQ_BANCO_PRODUTO_FINANCEIRO.NEXTVAL, :P, :B)"),
            {{QStringLiteral("P"), produto}, {QStringLiteral("B"), banco}});

    // Bank histories and the statement texts of Bradesco.
    for (const char *sql : {
             "INSERT INTO ORLEX_FIN.ESPECIE_MOVIMENTO (CODIGO_ESPECIE_MOVIMENTO, DESCRICAO, TIPO)"
             " VALUES (1, 'Crédito', 'C')",
             "INSERT INTO ORLEX_FIN.ESPECIE_MOVIMENTO (CODIGO_ESPECIE_MOVIMENTO, DESCRICAO, TIPO)"
             " VALUES (2, 'Débito', 'D')",
             "INSERT INTO ORLEX_FIN.HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, DESCRICAO,"
             " CODIGO_ESPECIE_MOVIMENTO) VALUES (101, 'Depósito em conta', 1)",
             "INSERT INTO ORLEX_FIN.HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, DESCRICAO,"
             " CODIGO_ESPECIE_MOVIMENTO) VALUES (102, 'Liquidação de cobrança', 1)",
             "INSERT INTO ORLEX_FIN.HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, DESCRICAO,"
             " CODIGO_ESPECIE_MOVIMENTO) VALUES (103, 'Transferência recebida', 1)",
             "INSERT INTO ORLEX_FIN.HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, DESCRICAO,"
             " CODIGO_ESPECIE_MOVIMENTO) VALUES (201, 'Tarifa bancária', 2)",
             "INSERT INTO ORLEX_FIN.HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, DESCRICAO,"
             " CODIGO_ESPECIE_MOVIMENTO) VALUES (202, 'Pagamento de fornecedor', 2)",
             "INSERT INTO ORLEX_FIN.HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, DESCRICAO,"
             " CODIGO_ESPECIE_MOVIMENTO) VALUES (203, 'IOF', 2)",
             "INSERT INTO ORLEX_FIN.HISTORICO_CONCILIACAO_EXTRATO (ID_HISTOR_CONCILIACAO_EXTRATO,"
             " CODIGO_BANCO, HISTORICO_CORRESPONDENTE, CODIGO_HISTORICO_BANCARIO,"
             " CODIGO_HISTORICO_BANCARIO_DEB, ATUALIZA_EXTRATO, FORMA_BUSCA_HIST_BANCARIO) VALUES"
             " (ORLEX_FIN.SQ_HISTOR_CONCILIACAO_EXTRATO.NEXTVAL, 237, 'LIQUIDACAO DE COBRANCA',"
             " 102, NULL, 1, 0)",
             "INSERT INTO ORLEX_FIN.HISTORICO_CONCILIACAO_EXTRATO (ID_HISTOR_CONCILIACAO_EXTRATO,"
             " CODIGO_BANCO, HISTORICO_CORRESPONDENTE, CODIGO_HISTORICO_BANCARIO,"
             " CODIGO_HISTORICO_BANCARIO_DEB, ATUALIZA_EXTRATO, FORMA_BUSCA_HIST_BANCARIO) VALUES"
             " (ORLEX_FIN.SQ_HISTOR_CONCILIACAO_EXTRATO.NEXTVAL, 237, 'TARIFA', NULL, 201, 1, 1)",
             "INSERT INTO ORLEX_FIN.HISTORICO_CONCILIACAO_EXTRATO (ID_HISTOR_CONCILIACAO_EXTRATO,"
             " CODIGO_BANCO, HISTORICO_CORRESPONDENTE, CODIGO_HISTORICO_BANCARIO,"
             " CODIGO_HISTORICO_BANCARIO_DEB, ATUALIZA_EXTRATO, FORMA_BUSCA_HIST_BANCARIO) VALUES"
             " (ORLEX_FIN.SQ_HISTOR_CONCILIACAO_EXTRATO.NEXTVAL, 237, 'TED RECEBIDA', 103, NULL,"
             " 0, 1)",
             // The Bradesco account is homologated for boletos: its bank's code and name lock.
             "INSERT INTO ORLEX_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO, HOMOLOGADO,"
             " ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE)"
             " SELECT ORLEX_FIN.SQ_HOMOLOGACAO_BOLETO.NEXTVAL, 1,"
             " (SELECT MIN(ID_ESPECIE_COBRANCA) FROM ORLEX_FIN.ESPECIE_COBRANCA),"
             " MIN(C.SEQUENCIAL_CONTA_CORRENTE)"
             "   FROM ORLEX_FIN.CONTA_CORRENTE C JOIN ORLEX_FIN.AGENCIA A"
             "     ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA WHERE A.CODIGO_BANCO = 237",
         })
        connection.Execute(QString::fromUtf8(sql));
}

} // namespace orlex::suite
