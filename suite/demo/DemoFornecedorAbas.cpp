/*
 * Fills the supplier register's sub-record tables in two stages: shared lookup rows, accounts and
 * materials first, then the records of up to three suppliers. The order matters because the second
 * stage refers by number to rows of the first, such as categories 1 and 3, accounts 211001 to
 * 211003 and the materials of a family and group. The helpers share only the connection and the
 * constant tables, and the history rows are dated back from the database's own SYSDATE. The first
 * supplier gets the fullest set, the second a smaller one and the third just a group with its
 * materials.
 */
#include "suite/demo/DemoFornecedorAbas.h"

#include "platform/db/engine/Engine.h"

#include <QHash>
#include <QVariant>
#include <QVector>

namespace orlex::suite {

using orlex::engine::Connection;

namespace demo_fornecedor_abas {

// The literals hold accented UTF-8 text such as "SERVIÇOS TOMADOS", hence fromUtf8. The empty
// default for p serves the statements without parameters.
void Roda(Connection &c, const char *sql, const QHash<QString, QVariant> &p = {})
{
    c.Execute(QString::fromUtf8(sql), p);
}

// Materials by family and group (the families and groups of the customer demo).
const struct {
    // Fornece looks materials up by this pair. For a pair without materials its MIN is null, so it
    // would link the group and select no material.
    int Familia, Grupo;
    const char *Unidade;
    // Unused slots are nullptr but still use up a code in InsereMateriais, so filling a free slot
    // leaves the codes of the later groups unchanged.
    const char *Nomes[6];
} Materiais[] = {
    {1,
     1,
     "SC",
     {"NPK 04-14-08", "NPK 10-10-10", "NPK 20-05-20", "NPK 08-28-16", "NPK 05-25-15",
      "NPK 12-06-12"}},
    {1,
     2,
     "L",
     {"FOLIAR BORO 10%", "FOLIAR ZINCO 7%", "FOLIAR MANGANÊS", "FOLIAR CÁLCIO", "FOLIAR MOLIBDÊNIO",
      nullptr}},
    {2,
     1,
     "SC",
     {"SOJA BRS 1010", "SOJA TMG 7062", "SOJA NS 5959", "SOJA M 6410", nullptr, nullptr}},
    {2, 2, "SC", {"MILHO AG 8700", "MILHO DKB 390", "MILHO P 3707", nullptr, nullptr, nullptr}},
};

// Each category insert selects its row from DUAL only while its number is free, so a category
// already there keeps its description and state. Numbers 1 and 3 get accounts for the first
// supplier further down; number 4 is inserted inactive.
const char *const Cadastros[] = {
    "UPDATE ORLEX_MAT.GRUPO SET ATIVO = 1 WHERE ATIVO IS NULL",
    "INSERT INTO ORLEX_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA)"
    " SELECT 1, 'COMPRA PARA REVENDA', 1 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM"
    " ORLEX_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1)",
    "INSERT INTO ORLEX_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA)"
    " SELECT 2, 'COMPRA PARA USO E CONSUMO', 1 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM"
    " ORLEX_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 2)",
    "INSERT INTO ORLEX_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA)"
    " SELECT 3, 'SERVIÇOS TOMADOS', 1 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM"
    " ORLEX_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 3)",
    "INSERT INTO ORLEX_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA)"
    " SELECT 4, 'IMPORTAÇÃO', 0 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM"
    " ORLEX_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 4)",
    // Company 1 gives suppliers analytic accounts under a liabilities account.
    "UPDATE ORLEX_FIS.PARAMETROS SET CRIAR_CONTA_ANALIT_FORNECEDOR = 1, TIPO_CLASSIFICACAO_FORNEC "
    "= 'P'"
    " WHERE CODIGO_EMPRESA = 1",
};

// Company 1's supplier accounts: the synthetic 211 and its analytic ones.
const struct {
    // A Pai of 0 means no parent and is stored as NULL. The parent stands before its children
    // because the rows go in in array order.
    int Conta, Pai;
    const char *Descricao, *Classificacao;
    // True also enters the account in CONTA_CONTABIL_FORNECEDOR; the synthetic 211 stays out of
    // it.
    bool Fornecedor;
} Contas[] = {{211, 0, "FORNECEDORES", "2.1.1", false},
              {211001, 211, "FORNECEDORES NACIONAIS", "2.1.1.0001", true},
              {211002, 211, "FORNECEDORES DE INSUMOS", "2.1.1.0002", true},
              {211003, 211, "FORNECEDORES DE SERVIÇOS", "2.1.1.0003", true}};

void InsereContas(Connection &c)
{
    for (const auto &k : Contas) {
        // :K fills both CONTA and CODIGO_CONTA_CONTABIL, so an account's number and its code are
        // the same value, and the supplier rows can refer to 211001 directly.
        c.Execute(
            QStringLiteral(
                "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA,"
                " CONTA, CONTA_PAI, DESCRICAO, CODIGO_CONTA_CONTABIL, ATIVA, CLASSIFICACAO,"
                " TIPO_CLASSIFICACAO)"
                " SELECT NVL(MAX(SEQUENCIAL_CONTA_CONTABIL), 0) + 1, 1, :K, :P, :D, :K, 1, :C, 'P'"
                " FROM ORLEX_FIS.CONTA_CONTABIL WHERE NOT EXISTS (SELECT 1 FROM"
                " ORLEX_FIS.CONTA_CONTABIL WHERE CODIGO_CONTA_CONTABIL = :K)"),
            {{QStringLiteral("K"), k.Conta},
             {QStringLiteral("P"), k.Pai ? QVariant(k.Pai) : QVariant()},
             {QStringLiteral("D"), QString::fromUtf8(k.Descricao)},
             {QStringLiteral("C"), QString::fromUtf8(k.Classificacao)}});
        if (k.Fornecedor)
            c.Execute(QStringLiteral(
                          "INSERT INTO ORLEX_FIS.CONTA_CONTABIL_FORNECEDOR (CODIGO_CONTA_CONTABIL)"
                          " SELECT :K FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM"
                          " ORLEX_FIS.CONTA_CONTABIL_FORNECEDOR WHERE CODIGO_CONTA_CONTABIL = :K)"),
                      {{QStringLiteral("K"), k.Conta}});
    }
}

void InsereMateriais(Connection &c)
{
    // Codes follow the position in the table: group 1/1 gets 1001 to 1006, 1/2 gets 1007 to 1011,
    // 2/1 gets 1013 to 1016 and 2/2 gets 1019 to 1021.
    int codigo = 1000;
    for (const auto &m : Materiais)
        for (const char *nome : m.Nomes) {
            // Counted before the null check, so that an empty slot leaves a gap (1012, 1017, 1018)
            // instead of moving the codes after it.
            ++codigo;
            if (!nome)
                continue;
            // The code alone decides whether the row is new: a material that already has it stays
            // as it is, even under another name.
            c.Execute(
                QStringLiteral(
                    "INSERT INTO ORLEX_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_FAMILIA,"
                    " CODIGO_GRUPO, CODIGO_UNIDADE_MEDIDA) SELECT :M, :N, :F, :G, :U FROM DUAL"
                    " WHERE NOT EXISTS (SELECT 1 FROM ORLEX_MAT.MATERIAL WHERE CODIGO_MATERIAL = "
                    ":M)"),
                {{QStringLiteral("M"), codigo},
                 {QStringLiteral("N"), QString::fromUtf8(nome)},
                 {QStringLiteral("F"), m.Familia},
                 {QStringLiteral("G"), m.Grupo},
                 {QStringLiteral("U"), QString::fromLatin1(m.Unidade)}});
        }
}

// A supplier's link to a group with the group's materials (all of them, or the first n).
void Fornece(Connection &c, double fornecedor, int familia, int grupo, int n)
{
    // This set serves the second statement; the first one has no :N and gets a set of its own.
    const QHash<QString, QVariant> p{{QStringLiteral("F"), fornecedor},
                                     {QStringLiteral("FA"), familia},
                                     {QStringLiteral("G"), grupo},
                                     {QStringLiteral("N"), n}};
    // There is no check for an existing link, so the supplier must not have this group yet. The
    // caller ensures that by picking suppliers without any group.
    c.Execute(QStringLiteral("INSERT INTO ORLEX_MAT.GRUPO_FORNECEDOR (CODIGO_FORNECEDOR, "
                             "CODIGO_FAMILIA, CODIGO_GRUPO)"
                             " VALUES (:F, :FA, :G)"),
              {{QStringLiteral("F"), fornecedor},
               {QStringLiteral("FA"), familia},
               {QStringLiteral("G"), grupo}});
    // The limit n is a distance in codes from the group's lowest one, not a row count. For group
    // 1/2 with n = 2 the lowest is 1007, so codes below 1009 are taken: 1007 and 1008. With n = 0
    // no code qualifies and the group is linked without materials. The two agree only while the
    // group's codes run without gaps from the lowest.
    c.Execute(
        QStringLiteral("INSERT INTO ORLEX_MAT.MATERIAL_FORNECEDOR (SEQUENCIAL_MATERIAL_FORNECEDOR,"
                       " CODIGO_FORNECEDOR, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, "
                       "CODIGO_MATERIAL_FORNECEDOR,"
                       " DESCRICAO)"
                       " SELECT ORLEX_MAT.SQ_MATERIAL_FORNECEDOR.NEXTVAL, :F, M.CODIGO_MATERIAL,"
                       " M.CODIGO_UNIDADE_MEDIDA, 'F' || M.CODIGO_MATERIAL, SUBSTR(M.NOME, 1, 40)"
                       "  FROM ORLEX_MAT.MATERIAL M"
                       " WHERE M.CODIGO_FAMILIA = :FA AND M.CODIGO_GRUPO = :G"
                       "   AND M.CODIGO_MATERIAL < (SELECT MIN(X.CODIGO_MATERIAL) + :N FROM "
                       "ORLEX_MAT.MATERIAL X"
                       "        WHERE X.CODIGO_FAMILIA = :FA AND X.CODIGO_GRUPO = :G)"),
        p);
}

// Adds one history row and leaves the supplier's own row alone. The callers pass "B" with a reason
// for blocking and "D" with a reason for lifting it, oldest first.
void Bloqueio(Connection &c, double fornecedor, const char *tipo, const char *motivo,
              double diasAtras)
{
    c.Execute(
        QStringLiteral(
            "INSERT INTO ORLEX_MAT.HISTORICO_BLOQUEIO_FORNECEDOR (CODIGO_FORNECEDOR, TIPO, MOTIVO,"
            " DATA, USUARIO) VALUES (:F, :T, :M, SYSDATE - :D, 'FSILVA')"),
        {{QStringLiteral("F"), fornecedor},
         {QStringLiteral("T"), QString::fromLatin1(tipo)},
         {QStringLiteral("M"), QString::fromUtf8(motivo)},
         {QStringLiteral("D"), diasAtras}});
}

// The creation date is cut to midnight, unlike the block history, which keeps the time of day.
void Ocorrencia(Connection &c, double fornecedor, const char *texto, double diasAtras, bool lida)
{
    c.Execute(
        QStringLiteral("INSERT INTO ORLEX_MAT.OCORRENCIA_FORNECEDOR (ID_OCORRENCIA_FORNECEDOR,"
                       " CODIGO_FORNECEDOR, USUARIO, DATA_CRIACAO, HISTORICO)"
                       " VALUES (ORLEX_MAT.SQ_OCORRENCIA_FORNECEDOR.NEXTVAL, :F, 'FSILVA', "
                       "TRUNC(SYSDATE) - :D,"
                       " :H)"),
        {{QStringLiteral("F"), fornecedor},
         {QStringLiteral("D"), diasAtras},
         {QStringLiteral("H"), QString::fromUtf8(texto)}});
    // CURRVAL is the id the insert above drew in this session, so nothing may draw from the
    // sequence between the two statements. The reading is dated one day after creation: an
    // occurrence of 20 days ago was read 19 days ago. A read occurrence therefore needs diasAtras
    // of at least 1, or its reading would lie in the future.
    if (lida)
        c.Execute(
            QStringLiteral(
                "UPDATE ORLEX_MAT.OCORRENCIA_FORNECEDOR SET USUARIO_LEITURA = 'MSOUZA',"
                " DATA_LEITURA = TRUNC(SYSDATE) - :D + 1"
                " WHERE ID_OCORRENCIA_FORNECEDOR = ORLEX_MAT.SQ_OCORRENCIA_FORNECEDOR.CURRVAL"),
            {{QStringLiteral("D"), diasAtras}});
}

} // namespace demo_fornecedor_abas

void InsertSupplierTabsDemo(Connection &connection)
{
    namespace d = demo_fornecedor_abas;
    for (const char *sql : d::Cadastros)
        d::Roda(connection, sql);
    d::InsereContas(connection);
    d::InsereMateriais(connection);

    // The first suppliers that have a partner and supply nothing yet.
    QVector<double> fornecedores;
    {
        // The group rows that Fornece writes are what takes a supplier out of this query later on.
        // Ordering by code makes the choice repeatable, and the inner scope ends the query before
        // the inserts begin.
        auto q = connection.Prepare(QStringLiteral(
            "SELECT F.CODIGO_FORNECEDOR FROM ORLEX_MAT.FORNECEDOR F WHERE F.ID_ENTIDADE IS NOT NULL"
            " AND NOT EXISTS (SELECT 1 FROM ORLEX_MAT.GRUPO_FORNECEDOR G WHERE G.CODIGO_FORNECEDOR "
            "= F.CODIGO_FORNECEDOR)"
            " ORDER BY F.CODIGO_FORNECEDOR"));
        q->Reset();
        while (q->Step() && fornecedores.size() < 3)
            fornecedores.append(q->ValueDouble(0));
        q->Reset();
    }
    // Without a matching supplier the lookup rows, accounts and materials written above still
    // remain.
    if (fornecedores.isEmpty())
        return;
    const double primeiro = fornecedores.at(0);
    // The three calls show three cases: all six materials of a group, the first two of five, and a
    // group without any.
    d::Fornece(connection, primeiro, 1, 1, 6);
    d::Fornece(connection, primeiro, 1, 2, 2);
    d::Fornece(connection, primeiro, 2, 1, 0);
    // The history id is the lowest in the register, or NULL when the register is empty.
    d::Roda(connection,
            "UPDATE ORLEX_MAT.FORNECEDOR SET CODIGO_CONTA_CONTABIL = 211001,"
            " ID_HISTORICO = (SELECT MIN(ID_HISTORICO) FROM ORLEX_FIS.HISTORICO) WHERE "
            "CODIGO_FORNECEDOR = :F",
            {{QStringLiteral("F"), primeiro}});
    // Purchases for resale (1) and services taken (3) get accounts other than the supplier's
    // general 211001.
    for (const auto &[categoria, conta] : {std::pair{1, 211002}, std::pair{3, 211003}})
        connection.Execute(
            QStringLiteral(
                "INSERT INTO ORLEX_MAT.CONTA_CATEGORIA (SEQUENCIAL_CONTA_CATEGORIA,"
                " SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_FORNECEDOR, CODIGO_CONTA_CONTABIL,"
                " ID_HISTORICO, CODIGO_EMPRESA) VALUES (ORLEX_MAT.SQ_CONTA_CATEGORIA.NEXTVAL,"
                " :C, :F, :K, (SELECT MIN(ID_HISTORICO) FROM ORLEX_FIS.HISTORICO), 1)"),
            {{QStringLiteral("C"), categoria},
             {QStringLiteral("F"), primeiro},
             {QStringLiteral("K"), conta}});
    connection.Execute(
        QStringLiteral("INSERT INTO ORLEX_FIS.PARAMETRO_FORNECEDOR (ID_PARAMETRO_FORNECEDOR,"
                       " CODIGO_FORNECEDOR, CODIGO_EMPRESA, CODIGO_CONTA_CONTABIL)"
                       " VALUES (ORLEX_FIS.SQ_PARAMETRO_FORNECEDOR.NEXTVAL, :F, 1, 211001)"),
        {{QStringLiteral("F"), primeiro}});
    // Block, release and block again: the history ends on a block three days ago, which the last
    // occurrence below mentions with the same date.
    d::Bloqueio(connection, primeiro, "B", "Entrega de fertilizante fora da especificação", 40);
    d::Bloqueio(connection, primeiro, "D", "Laudo do lote substituto aprovado", 25);
    d::Bloqueio(connection, primeiro, "B", "Atraso recorrente nas entregas", 3);
    d::Ocorrencia(connection, primeiro,
                  "Reunião comercial: nova tabela de preços a partir do próximo mês.", 20, true);
    d::Ocorrencia(connection, primeiro,
                  "Entrega parcial do pedido; saldo previsto para a semana que vem.", 6, false);
    d::Ocorrencia(connection, primeiro,
                  "Fornecedor bloqueado até regularizar os prazos de entrega.", 3, false);

    if (fornecedores.size() > 1) {
        const double segundo = fornecedores.at(1);
        // Limits 4 and 3 equal the number of names in these groups, so both are supplied in full.
        d::Fornece(connection, segundo, 2, 1, 4);
        d::Fornece(connection, segundo, 2, 2, 3);
        connection.Execute(
            QStringLiteral("INSERT INTO ORLEX_FIS.PARAMETRO_FORNECEDOR (ID_PARAMETRO_FORNECEDOR,"
                           " CODIGO_FORNECEDOR, CODIGO_EMPRESA, CODIGO_CONTA_CONTABIL)"
                           " VALUES (ORLEX_FIS.SQ_PARAMETRO_FORNECEDOR.NEXTVAL, :F, 1, 211002)"),
            {{QStringLiteral("F"), segundo}});
        // This history ends on a release, so the second supplier contrasts with the first.
        d::Bloqueio(connection, segundo, "B", "Documentação fiscal pendente", 15);
        d::Bloqueio(connection, segundo, "D", "Certidões entregues", 10);
        d::Ocorrencia(connection, segundo, "Solicitada a atualização do cadastro bancário.", 12,
                      true);
    }
    if (fornecedores.size() > 2)
        d::Fornece(connection, fornecedores.at(2), 1, 2, 5);
}

} // namespace orlex::suite
