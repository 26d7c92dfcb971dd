/*
 * Builds the customer side of the demo in layers, each written over the one before. Look-up rows
 * with fixed keys come first, because later statements name those keys as plain numbers; then
 * routes and the rights of each user; then one update that gives all customers the same defaults;
 * then updates that single out a few customers by RAZAO_SOCIAL. At the end it calls the more
 * specialised customer demos, which build on these rows. The layers share state only through the
 * tables, so moving a single customer's update above the general one would lose its values.
 */
#include "suite/demo/DemoCliente.h"
#include "suite/demo/DemoCredito.h"
#include "suite/demo/DemoClienteContabilidade.h"

#include "suite/demo/DemoClienteEntrega.h"

#include "suite/demo/DemoClientePreferencias.h"
#include "suite/demo/DemoClienteInformacoes.h"
#include "suite/demo/DemoClienteOcorrencias.h"

#include "platform/db/engine/Engine.h"

#include <QVariant>

namespace orlex::suite {

using orlex::engine::Connection;

namespace demo_cliente {

// Runs one statement, decoding its text as UTF-8 because many literals hold accented letters. The
// keys of params are the placeholder names without their colon: "U" fills :U.
void Executa(Connection &connection, const char *sql, const QHash<QString, QVariant> &params = {})
{
    connection.Execute(QString::fromUtf8(sql), params);
}

// The look-ups, in the order their tables were made.
const char *const LookUps[] = {
    "INSERT INTO ORLEX_VEN.SETOR_ENTREGA VALUES (1, 10, 'SETOR NORTE')",
    "INSERT INTO ORLEX_VEN.SETOR_ENTREGA VALUES (2, 20, 'SETOR SUL')",
    "INSERT INTO ORLEX_VEN.SETOR_ENTREGA VALUES (3, 30, 'SETOR CENTRO')",
    "INSERT INTO ORLEX_VEN.JANELA_ENTREGA VALUES (1, 'MANHÃ - 07:00 ÀS 12:00', 1)",
    "INSERT INTO ORLEX_VEN.JANELA_ENTREGA VALUES (2, 'TARDE - 13:00 ÀS 18:00', 1)",
    "INSERT INTO ORLEX_VEN.JANELA_ENTREGA VALUES (3, 'NOITE - 19:00 ÀS 23:00', NULL)",
    "INSERT INTO ORLEX_VEN.TIPO_FATURAMENTO VALUES (1, 'FATURAMENTO NORMAL')",
    "INSERT INTO ORLEX_VEN.TIPO_FATURAMENTO VALUES (2, 'FATURAMENTO ANTECIPADO')",
    "INSERT INTO ORLEX_VEN.ARQUIVO_FATURAMENTO VALUES (1, 'NOTA FISCAL XML')",
    "INSERT INTO ORLEX_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, EXPEDICAO, ATIVO) VALUES (1, 'EXPEDIÇÃO PADRÃO', 1, 1)",
    "INSERT INTO ORLEX_VEN.TIPO_TABELA (ID_TIPO_TABELA, DESCRICAO, TABELA_VENDA)"
    " VALUES (1, 'TABELA DE VENDA', 1)",
    "INSERT INTO ORLEX_VEN.TIPO_ATENDIMENTO VALUES (1, 'VISITA SEMANAL')",
    "INSERT INTO ORLEX_VEN.TIPO_ATENDIMENTO VALUES (2, 'TELEVENDAS')",
    "INSERT INTO ORLEX_VEN.TIPO_ATENDIMENTO_ITEM VALUES (1, 1, 1, 1, 1, 0)",
    "INSERT INTO ORLEX_VEN.PUBLICO_VENDAS VALUES (1, 'VAREJO ALIMENTAR')",
    "INSERT INTO ORLEX_VEN.CANAL_VENDAS VALUES (1, 'DISTRIBUIÇÃO DIRETA')",
    "INSERT INTO ORLEX_FIN.TIPO_CADASTRO VALUES (1, 10, 'CLIENTE VAREJO', 0, 0)",
    "INSERT INTO ORLEX_FIN.TIPO_CADASTRO VALUES (2, 20, 'CLIENTE ATACADO', 0, 1)",
    "INSERT INTO ORLEX_FIN.TIPO_CADASTRO VALUES (3, 30, 'PRODUTOR RURAL', 1, 1)",
    "INSERT INTO ORLEX_FIN.TIPO_ANALISE_CREDITO VALUES (1, 'ANÁLISE INTERNA')",
    "INSERT INTO ORLEX_FIN.TIPO_ANALISE_CREDITO VALUES (2, 'BIRÔ DE CRÉDITO')",
    "INSERT INTO ORLEX_FIN.TIPO_CLIENTE VALUES (1, 1, 'VAREJO', 'Lojas e mercados', 0, NULL, 1)",
    "INSERT INTO ORLEX_FIN.TIPO_CLIENTE VALUES (2, 2, 'ATACADO', 'Distribuidores', 1, 1, 1)",
    "INSERT INTO ORLEX_FIN.TIPO_CLIENTE VALUES (3, 14, 'CONSUMIDOR', 'Pessoas físicas', 0, NULL,"
    " NULL)",
    "INSERT INTO ORLEX_FIN.TIPO_CLIENTE_CANAL VALUES (2, 1, 1)",
    "INSERT INTO ORLEX_FIN.CLIENTE_TAMANHO VALUES (1, 'PEQUENO')",
    "INSERT INTO ORLEX_FIN.CLIENTE_TAMANHO VALUES (2, 'MÉDIO')",
    "INSERT INTO ORLEX_FIN.CLIENTE_TAMANHO VALUES (3, 'GRANDE')",
    "INSERT INTO ORLEX_FIN.CLIENTE_METRAGEM VALUES (1, 'ATÉ 300 M²')",
    "INSERT INTO ORLEX_FIN.CLIENTE_FUNCIONARIOS VALUES (1, 'DE 10 A 49')",
    "INSERT INTO ORLEX_FIN.CLIENTE_NIVEIS VALUES (1, 'TÉRREO')",
    // The kinds of government entity and their reductions of the demo.
    "INSERT INTO ORLEX_FIS.TIPO_ENTE_GOVERNAMENTAL VALUES (0, 'Nenhum', 0)",
    "INSERT INTO ORLEX_FIS.TIPO_ENTE_GOVERNAMENTAL VALUES (1, 'União', 18.5)",
    "INSERT INTO ORLEX_FIS.TIPO_ENTE_GOVERNAMENTAL VALUES (2, 'Estado', 12)",
    "INSERT INTO ORLEX_FIS.TIPO_ENTE_GOVERNAMENTAL VALUES (3, 'Distrito Federal', 12)",
    "INSERT INTO ORLEX_FIS.TIPO_ENTE_GOVERNAMENTAL VALUES (4, 'Município', 6.5)",
    "INSERT INTO ORLEX_FIS.TIPO_OPER_GOVERNAMENTAL VALUES (1, 'Fornecimento de bens')",
    "INSERT INTO ORLEX_FIS.TIPO_OPER_GOVERNAMENTAL VALUES (2, 'Prestação de serviços')",
    // Company 1's chart of customer accounts: a synthetic account with two analytic ones,
    // the second deactivated.
    "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA,"
    " CONTA_PAI, DESCRICAO, CODIGO_CONTA_CONTABIL, ATIVA) VALUES (1, 1, 112, NULL, 'CLIENTES', 112, 1)",
    "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA,"
    " CONTA_PAI, DESCRICAO, CODIGO_CONTA_CONTABIL, ATIVA) VALUES (2, 1, 112001, 112, 'CLIENTES NACIONAIS',"
    " 112001, 1)",
    "INSERT INTO ORLEX_FIS.CONTA_CONTABIL (SEQUENCIAL_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA,"
    " CONTA_PAI, DESCRICAO, CODIGO_CONTA_CONTABIL, ATIVA) VALUES (3, 1, 112002, 112, 'CLIENTES DO EXTERIOR',"
    " 112002, 0)",
    // The point-of-sale module runs in company 1.
    "INSERT INTO ORLEX_PDV.PARAMETRO_EMPRESA VALUES (1)",
    "UPDATE ORLEX_VEN.TABELA_PRECO SET CODIGO_EMPRESA = 1 WHERE NUMERO_TABELA = 10",
    "UPDATE ORLEX_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = 1",
    "UPDATE ORLEX_FIN.PARAMETROS SET PERCENTUAL_MORA_DIARIA = 0.0333",
};

// Routes: a city (by name) and its distance.
const std::pair<const char *, int> Rotas[] = {
    {"LONDRINA", 0}, {"MARINGÁ", 110}, {"CASCAVEL", 380}, {"PONTA GROSSA", 270}};

} // namespace demo_cliente

using namespace demo_cliente;

// The order of users carries meaning: the first is treated as the manager and the last as the
// auditor. companies is a count, and the companies are taken to be numbered from 1 up to it. In
// the general customer update, a region or situation already set is kept through NVL, a postal
// code missing from the CEP table gives city code 0, and TIPO_PESSOA 'F' gives customer type 3
// while other values give 1. The partner renumbering before it adds 200000 to the partner's own
// id, so partner 57 would take code 200057.
void InsertCustomerDemo(Connection &connection, const QStringList &users, int companies)
{
    // Many of these inserts name no columns, so their values follow the column order of the table;
    // a column added to or moved in such a table means changing the rows here too. The keys are
    // literals that the rest of the demo relies on: registration types 1 to 3 are handed to users
    // below, and account 112001 is given to the head office. The two PARAMETROS updates have no
    // WHERE and so reach all rows of their tables.
    for (const char *sql : LookUps)
        Executa(connection, sql);
    // Numbers the routes from 1 in list order: LONDRINA 1, MARINGÁ 2, CASCAVEL 3, PONTA GROSSA 4.
    // The counter moves on even when a city name matches no row, so a missing city leaves a gap
    // and does not shift the later ids. Customers below refer to routes 1 and 2 by number, so new
    // routes belong at the end of the list.
    int rota = 0;
    for (const auto &[cidade, km] : Rotas)
        Executa(
            connection,
            "INSERT INTO ORLEX_FIN.CIDADE_REGIAO SELECT :ID, ID_CIDADE, :KM FROM ORLEX_FIN.CIDADE"
            " WHERE DESCRICAO = :CIDADE",
            {{QStringLiteral("ID"), ++rota},
             {QStringLiteral("KM"), km},
             {QStringLiteral("CIDADE"), QString::fromUtf8(cidade)}});

    // The registration types of each user (the manager also the rural producers'), the
    // credit-limit panel for all but the auditor (the manager may request limits), the
    // manager's right to change a customer's sales region.
    for (int u = 0; u < users.size(); ++u) {
        // Position decides the role, not the user name, so reordering the list moves the rights.
        const bool gerente = u == 0;
        // The u > 0 test matters for a list of one: that user is both first and last, and stays
        // the manager without losing the credit panel. With three users, index 0 is the manager, 1
        // an ordinary user and 2 the auditor.
        const bool auditor = u == users.size() - 1 && u > 0;
        // The manager gets types 1, 2 and 3, everyone else 1 and 2. Type 3 is the rural producer
        // row of the look-ups.
        for (int tipo = 1; tipo <= (gerente ? 3 : 2); ++tipo)
            Executa(connection, "INSERT INTO ORLEX_FIN.TIPO_CADASTRO_USUARIO VALUES (:T, :U)",
                    {{QStringLiteral("T"), tipo}, {QStringLiteral("U"), users[u]}});
        // The auditor test sits in the loop condition, so the auditor gets no row at all, not a
        // row with a zero. Four users and two companies give 3 x 2 = 6 rows, of which the
        // manager's two carry 1 in the last column.
        for (int empresa = 1; !auditor && empresa <= companies; ++empresa)
            Executa(connection,
                    "INSERT INTO ORLEX_VEN.PERMISSAO_ANALISE_CREDITO VALUES (:E, :U, :S)",
                    {{QStringLiteral("E"), empresa},
                     {QStringLiteral("U"), users[u]},
                     {QStringLiteral("S"), gerente ? 1 : 0}});
    }
    // The loop above copes with an empty list by itself, but users[0] needs at least one entry.
    if (!users.isEmpty())
        Executa(connection,
                "UPDATE ORLEX_RH.FUNCIONARIO SET ALTERAR_REGIAO_VENDA = 1 WHERE USERNAME = :U",
                {{QStringLiteral("U"), users[0]}});

    // A new customer takes its partner's code as its own, so the partner without any role must
    // not carry a customer's code (the demo's customers are numbered apart from their
    // partners): it takes a code above every other.
    Executa(connection, "UPDATE ORLEX_VEN.ENTIDADE SET CODIGO_ENTIDADE = ID_ENTIDADE + 200000"
                        " WHERE CODIGO_ENTIDADE IN (SELECT CODIGO_CLIENTE FROM ORLEX_FIN.CLIENTE)"
                        " AND NOT EXISTS (SELECT 1 FROM ORLEX_VEN.RELACIONAMENTO_ENTIDADE R"
                        " WHERE R.ID_ENTIDADE = ORLEX_VEN.ENTIDADE.ID_ENTIDADE)");

    // Every customer: the billing address is its partner's, the cities by their postal codes,
    // a region and situation, the retail registration type, the register's defaults.
    Executa(connection,
            "UPDATE ORLEX_FIN.CLIENTE SET"
            " CEP_COBRANCA = CEP, ENDERECO_COBRANCA = ENDERECO, NUMERO_COBRANCA = NUMERO,"
            " BAIRRO_COBRANCA = BAIRRO, CNPJ_COBRANCA = CGC,"
            " CIDADE_COBRANCA = (SELECT E.CIDADE FROM ORLEX_VEN.ENTIDADE E"
            "                     WHERE E.ID_ENTIDADE = ORLEX_FIN.CLIENTE.ID_ENTIDADE),"
            " UF_COBRANCA = (SELECT E.UF FROM ORLEX_VEN.ENTIDADE E"
            "                 WHERE E.ID_ENTIDADE = ORLEX_FIN.CLIENTE.ID_ENTIDADE),"
            " E_MAIL = (SELECT E.E_MAIL FROM ORLEX_VEN.ENTIDADE E"
            "            WHERE E.ID_ENTIDADE = ORLEX_FIN.CLIENTE.ID_ENTIDADE),"
            " E_MAIL_COBRANCA = (SELECT E.E_MAIL FROM ORLEX_VEN.ENTIDADE E"
            "                     WHERE E.ID_ENTIDADE = ORLEX_FIN.CLIENTE.ID_ENTIDADE),"
            " CODIGO_CIDADE = NVL((SELECT P.CODIGO_CIDADE FROM ORLEX_FIN.CEP P"
            "                       WHERE P.CEP = ORLEX_FIN.CLIENTE.CEP), 0),"
            " CODIGO_CIDADE_COBRANCA = NVL((SELECT P.CODIGO_CIDADE FROM ORLEX_FIN.CEP P"
            "                                WHERE P.CEP = ORLEX_FIN.CLIENTE.CEP), 0),"
            " SEQUENCIAL_REGIAO_VENDA = NVL(SEQUENCIAL_REGIAO_VENDA, 1),"
            " SEQUENCIAL_SITUACAO_CLIENTE = NVL(SEQUENCIAL_SITUACAO_CLIENTE, 1),"
            " SEQUENCIAL_TIPO_CLIENTE = CASE TIPO_PESSOA WHEN 'F' THEN 3 ELSE 1 END,"
            " ID_TIPO_CADASTRO = 1, TIPO_TROCA = 'CH', ESPECIE_PAGAMENTO = 'CO',"
            " FORMA_ANALISE_CREDITO = 1, PERCENTUAL_MORA_DIARIA = 0.0333, STATUS_COMPRA = 1,"
            " UTILIZA_PARAMETRO_EXPORTACAO = 1, BLOQUEIO_AUTOMATICO = NVL(BLOQUEIO_AUTOMATICO, 1)");

    // A head office with its personal data and addresses filled, its billing address in
    // another city, an approved limit and the registration type that asks for sales agents.
    const QString cerealista = QStringLiteral("Cerealista Norte do Paraná Ltda");
    // Overrides much of the general update: registration type 1 becomes 2, customer type 1 becomes
    // 2, and the billing address copied from the main one gives way to one in MARINGÁ. The numbers
    // are look-up keys from above; route 2, for instance, is MARINGÁ at 110 km. CGC_MATRIZ takes
    // the customer's own CGC, which marks it as its own head office. Unlike the general update,
    // the city subquery has no NVL, so if '87013-000' is missing from the CEP table the billing
    // city code ends up null.
    Executa(
        connection,
        "UPDATE ORLEX_FIN.CLIENTE SET"
        " ID_SETOR_ENTREGA = 1, ID_CIDADE_REGIAO = 2, ID_JANELA_ENTREGA = 1, ID_TIPO_CADASTRO = 2,"
        " CONTATO = 'ROBERTO ALVES', CARGO_CONTATO = 'COMPRADOR', SUFRAMA = '200123456',"
        " DATA_VALIDADE_SUFRAMA = TRUNC(SYSDATE) + 360, CODIGO_EAN = '7891234567895',"
        " SEQUENCIA_ENTREGA = 'A-12', INSCRICAO_MUNICIPAL = '12345-6', CGC_MATRIZ = CGC,"
        " LATITUDE = '-23.3045', LONGITUDE = '-51.1696',"
        " PONTO_REFERENCIA = 'AO LADO DA COOPERATIVA',"
        " CEP_COBRANCA = '87013-000', ENDERECO_COBRANCA = 'AV. BRASIL', NUMERO_COBRANCA = '2500',"
        " BAIRRO_COBRANCA = 'ZONA 01', CIDADE_COBRANCA = 'MARINGÁ', UF_COBRANCA = 'PR',"
        " CODIGO_CIDADE_COBRANCA = (SELECT P.CODIGO_CIDADE FROM ORLEX_FIN.CEP P"
        "                            WHERE P.CEP = '87013-000'),"
        " FONE_COBRANCA = '4430251000', FAX_COBRANCA = '4430251001',"
        " CAIXA_POSTAL_COBRANCA = '1020', E_MAIL_COBRANCA = 'financeiro@cerealistanorte.com.br',"
        " PONTO_REFERENCIA_COBRANCA = 'EM FRENTE À PRAÇA',"
        " LATITUDE_COBRANCA = '-23.4205', LONGITUDE_COBRANCA = '-51.9333',"
        " LIMITE_CREDITO = 25000, SEQUENCIAL_TIPO_CLIENTE = 2, ID_TIPO_TABELA = 1,"
        " SEQUENCIAL_TABELA_PRECO = 1, ID_TIPO_FATURAMENTO = 1, ID_ARQUIVO_FATURAMENTO = 1,"
        " ID_CLIENTE_TAMANHO = 2, ID_TIPO_ATENDIMENTO = 1, ID_CLIENTE_METRAGEM = 1,"
        " ID_CLIENTE_FUNCIONARIOS = 1, ID_CLIENTE_NIVEIS = 1, ID_PUBLICO_VENDAS = 1,"
        " ID_CANAL_VENDAS = 1, HORARIO_RECEBIMENTO = '08:00 ÀS 17:00',"
        " HORARIO_ENTREGA = 'HORÁRIO COMERCIAL', OBSERVACAO = 'CLIENTE DESDE 2019.',"
        " INCLUIR_TELEMARKETING = 1, COBRAR_FRETE_VENDA = 1, CODIGO_MODALIDADE_FRETE = 0,"
        " DESCONTO_VENDA_ECF = 2.5, EXPORTAR_MODULO_PDV = 1, CODIGO_CONTA_CONTABIL = 112001"
        " WHERE RAZAO_SOCIAL = :R",
        {{QStringLiteral("R"), cerealista}});
    // Links the head office to the representative with the lowest code, so no particular code has
    // to be known here. With an empty REPRESENTANTE table MIN yields null, and the row would be
    // inserted with a null representative, so representatives have to exist before this runs.
    Executa(connection,
            "INSERT INTO ORLEX_FIN.CLIENTE_REPRESENTANTE (CODIGO_CLIENTE, CODIGO_REPRESENTANTE,"
            " ID_CLIENTE_REPRESENTANTE) SELECT C.CODIGO_CLIENTE,"
            " (SELECT MIN(R.CODIGO_REPRESENTANTE) FROM ORLEX_FIN.REPRESENTANTE R),"
            " ORLEX_FIN.SQ_CLIENTE_REPRESENTANTE.NEXTVAL FROM ORLEX_FIN.CLIENTE C"
            " WHERE C.RAZAO_SOCIAL = :R",
            {{QStringLiteral("R"), cerealista}});
    // Its owner (its wholesale registration type asks for owners and sales agents).
    Executa(
        connection,
        "INSERT INTO ORLEX_FIN.CLIENTE_PROPRIETARIO (ID_CLIENTE_PROPRIETARIO, CODIGO_CLIENTE,"
        " NOME, CPF, PERCENTUAL, DATA_ENTRADA) SELECT ORLEX_FIN.SQ_CLIENTE_PROPRIETARIO.NEXTVAL,"
        " C.CODIGO_CLIENTE, 'ANTÔNIO CARLOS MENDES', '37145290804', 100,"
        " TO_DATE('2019-03-01', 'YYYY-MM-DD') FROM ORLEX_FIN.CLIENTE C WHERE C.RAZAO_SOCIAL = :R",
        {{QStringLiteral("R"), cerealista}});

    // Credit-limit requests: the head office's approved one, the natural person's pending one;
    // each customer points to its request.
    const struct {
        // Razao has to equal RAZAO_SOCIAL exactly, accents included, since it is the only link to
        // the customer. Situacao is 'A' for the approved request and 'P' for the pending one.
        const char *Razao, *Situacao;
        // For the approved request this repeats the LIMITE_CREDITO of 25000 given to the head
        // office above; change both together, or the limit and its request disagree.
        double Valor;
    } pedidos[] = {{"Cerealista Norte do Paraná Ltda", "A", 25000},
                   {"João Batista Ferreira", "P", 8000}};
    // Each pass creates one request and then ties the customer to it. The two statements stay
    // paired inside the loop because the second reads the sequence value that the first has just
    // drawn.
    for (const auto &p : pedidos) {
        // users.value(0) returns an empty string for an empty list, where users[0] would be out of
        // range, so this needs no guard of its own. The date is 30 days before the day the demo is
        // built.
        Executa(
            connection,
            "INSERT INTO ORLEX_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE,"
            " DATA, USUARIO, VALOR_SOLICITADO, MOTIVO, SITUACAO, ORIGEM)"
            " SELECT ORLEX_FIN.SQ_LIMITE_SOLICITACAO.NEXTVAL, CODIGO_CLIENTE, TRUNC(SYSDATE) - 30,"
            " :U, :V, 'LIMITE DE CRÉDITO INICIAL', :S, 'EN' FROM ORLEX_FIN.CLIENTE"
            " WHERE RAZAO_SOCIAL = :R",
            {{QStringLiteral("U"), users.value(0)},
             {QStringLiteral("V"), p.Valor},
             {QStringLiteral("S"), QLatin1String(p.Situacao)},
             {QStringLiteral("R"), QString::fromUtf8(p.Razao)}});
        // CURRVAL is the number last drawn by NEXTVAL in this session. Inserting both requests
        // first and updating afterwards would point both customers at the second one.
        Executa(connection,
                "UPDATE ORLEX_FIN.CLIENTE SET ID_LIMITE_SOLICITACAO ="
                " ORLEX_FIN.SQ_LIMITE_SOLICITACAO.CURRVAL WHERE RAZAO_SOCIAL = :R",
                {{QStringLiteral("R"), QString::fromUtf8(p.Razao)}});
    }
    // The limit is cleared because this customer's request for 8000 is still pending: the amount
    // asked for lives only in the request. The keys mean SETOR SUL, the LONDRINA route at 0 km and
    // the afternoon window.
    Executa(connection,
            "UPDATE ORLEX_FIN.CLIENTE SET LIMITE_CREDITO = NULL, CONTATO = 'JOÃO BATISTA',"
            " ID_SETOR_ENTREGA = 2, ID_CIDADE_REGIAO = 1, ID_JANELA_ENTREGA = 2"
            " WHERE RAZAO_SOCIAL = 'João Batista Ferreira'");

    // A customer imported from another system: the register shows it read-only.
    Executa(connection, "UPDATE ORLEX_FIN.CLIENTE SET ORIGEM = 'I'"
                        " WHERE RAZAO_SOCIAL = 'Agropecuária Vale do Ivaí Ltda'");

    // Has to follow the updates above: it copies the head office's address, city code and CGC into
    // delivery places, and gives the imported customer the head office's CGC as its CGC_MATRIZ.
    InsertCustomerDeliveryDemo(connection);
    // Classifies accounts 112, 112001 and 112002, which the look-ups inserted; run earlier, its
    // updates would match no rows and raise no error. It also needs the company count to decide on
    // the rows for company 2.
    InsertCustomerAccountingDemo(connection, companies);
    InsertCustomerPreferencesDemo(connection, users);
    InsertCustomerOccurrencesDemo(connection, users);
    // After the price tables of the occurrence group's demo, which its sections refer to.
    InsertCustomerInformationDemo(connection);
    InsertCreditDemo(connection, users);
}

} // namespace orlex::suite
