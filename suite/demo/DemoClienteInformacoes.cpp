/*
 * Fills the customer register's information, section, family, farm, dependant, contact and
 * attachment tables with demo rows. InsertCustomerInformationDemo first runs the fixed LookUps
 * statements, then adds rows for two existing customers, a company and a natural person, whom it
 * finds by RAZAO_SOCIAL. Most of those rows are INSERT ... SELECT statements over
 * ORLEX_FIN.CLIENTE, so the customer code or entity id comes from the database and is never held
 * in C++. The customers must therefore be there first: a name that matches nobody inserts no rows
 * and raises no error.
 */
#include "suite/demo/DemoClienteInformacoes.h"

#include "platform/db/engine/Engine.h"

#include <QVariant>

namespace orlex::suite {

using orlex::engine::Connection;

namespace demo_cliente_informacoes {

// Runs one UTF-8 statement. The default empty params serves the LookUps rows, which have no
// placeholders, while the customer rows pass a hash that holds only R.
void Executa(Connection &connection, const char *sql, const QHash<QString, QVariant> &params = {})
{
    // The statements hold accented text such as 'FREQUÊNCIA DE VISITA', so they must be decoded as
    // UTF-8; a Latin-1 conversion would store garbled names.
    connection.Execute(QString::fromUtf8(sql), params);
}

// Fixed rows with fixed keys, run in array order so that parents come before the rows that name
// them: kinds before their listed values, families before groups. The last column of
// TIPO_INFORMACAO is 1 for the kinds that have rows in TIPO_INFORMACAO_VALOR (1 and 3) and 0 for
// kind 2, which has none. Code further down repeats these keys as literals, so renumber both
// together.
const char *const LookUps[] = {
    // Kinds of specific information: the visit frequency accepts only its listed values.
    "INSERT INTO ORLEX_FIN.TIPO_INFORMACAO VALUES (1, 'FREQUÊNCIA DE VISITA', 1)",
    "INSERT INTO ORLEX_FIN.TIPO_INFORMACAO VALUES (2, 'CÓDIGO NO FORNECEDOR', 0)",
    "INSERT INTO ORLEX_FIN.TIPO_INFORMACAO VALUES (3, 'CLASSIFICAÇÃO DE RISCO', 1)",
    "INSERT INTO ORLEX_FIN.TIPO_INFORMACAO_VALOR VALUES (1, 'S', 'SEMANAL')",
    "INSERT INTO ORLEX_FIN.TIPO_INFORMACAO_VALOR VALUES (1, 'Q', 'QUINZENAL')",
    "INSERT INTO ORLEX_FIN.TIPO_INFORMACAO_VALOR VALUES (1, 'M', 'MENSAL')",
    "INSERT INTO ORLEX_FIN.TIPO_INFORMACAO_VALOR VALUES (3, 'A', 'RISCO BAIXO')",
    "INSERT INTO ORLEX_FIN.TIPO_INFORMACAO_VALOR VALUES (3, 'B', 'RISCO MÉDIO')",
    "INSERT INTO ORLEX_FIN.TIPO_INFORMACAO_VALOR VALUES (3, 'C', 'RISCO ALTO')",
    // Commercial sections and a price table of each of the first two companies.
    "INSERT INTO ORLEX_VEN.SECAO_COMERCIAL VALUES (1, 'MERCEARIA')",
    "INSERT INTO ORLEX_VEN.SECAO_COMERCIAL VALUES (2, 'HORTIFRUTI')",
    "INSERT INTO ORLEX_VEN.SECAO_COMERCIAL VALUES (3, 'AÇOUGUE')",
    // Besides the price tables 20 and 40 of the register's price-table tab (DemoClienteOcorrencias).
    "INSERT INTO ORLEX_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, NUMERO_TABELA, DESCRICAO,"
    " CODIGO_EMPRESA) VALUES (52, 21, 'TABELA VAREJO', 1)",
    // Product families and their groups.
    "INSERT INTO ORLEX_MAT.FAMILIA VALUES (1, 'FERTILIZANTES')",
    "INSERT INTO ORLEX_MAT.FAMILIA VALUES (2, 'SEMENTES')",
    "INSERT INTO ORLEX_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, NOME) VALUES (1, 1, 'NPK')",
    "INSERT INTO ORLEX_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, NOME) VALUES (1, 2, 'FOLIARES')",
    "INSERT INTO ORLEX_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, NOME) VALUES (2, 1, 'SOJA')",
    "INSERT INTO ORLEX_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, NOME) VALUES (2, 2, 'MILHO')",
    // States and a collection point of the farm produce.
    "INSERT INTO ORLEX_MAT.ESTADO VALUES ('PR', 'PARANÁ')",
    "INSERT INTO ORLEX_MAT.ESTADO VALUES ('SP', 'SÃO PAULO')",
    "INSERT INTO ORLEX_MAT.ESTADO VALUES ('SC', 'SANTA CATARINA')",
    "INSERT INTO ORLEX_MAT.ESTADO VALUES ('MS', 'MATO GROSSO DO SUL')",
    "INSERT INTO ORLEX_AGR.POSTO_COLETA VALUES (1, 10, 'POSTO MARINGÁ')",
};

} // namespace demo_cliente_informacoes

// Works in one pass: look-ups, then the company's rows, then the natural person's. The look-up
// keys are literals, so running it twice on the same database would insert the same keys again.
void InsertCustomerInformationDemo(Connection &connection)
{
    using demo_cliente_informacoes::Executa;
    // The look-ups go first because the customer rows below use their keys, such as section 2,
    // price table 52, family 1 with group 1, and collection point 1.
    for (const char *sql : demo_cliente_informacoes::LookUps)
        Executa(connection, sql);
    // The parameters shared by the company's statements. The text must equal the stored
    // RAZAO_SOCIAL exactly, accent and letter case included, since the WHERE clauses compare with
    // a plain equals sign.
    const QHash<QString, QVariant> cerealista{
        {QStringLiteral("R"), QStringLiteral("Cerealista Norte do Paraná Ltda")}};
    // The same for the natural person, whose farm rows are tied through ID_ENTIDADE and whose
    // dependants are tied through CODIGO_CLIENTE.
    const QHash<QString, QVariant> joao{
        {QStringLiteral("R"), QStringLiteral("João Batista Ferreira")}};

    // The head office's information towards two suppliers.
    const struct {
        // Fornecedor is a supplier key; 1 and 3 are among the three suppliers that
        // InsertReferenceData in DemoCobranca.cpp inserts. Tipo is a TIPO_INFORMACAO key from
        // LookUps.
        int Fornecedor, Tipo;
        // For kinds 1 and 3 this must be one of the listed codes, while kind 2 takes free text
        // such as "CN-1020". For example {3, 3, "B"} gives supplier 3 the risk class listed as
        // 'RISCO MÉDIO'.
        const char *Valor;
    } informacoes[] = {{1, 1, "S"}, {1, 2, "CN-1020"}, {3, 1, "M"}, {3, 3, "B"}};
    // Four rows result, one for each entry, as long as exactly one customer bears the name. The
    // supplier, kind and value are bound as constants of the SELECT, which supplies only the key
    // and the customer code.
    for (const auto &i : informacoes)
        connection.Execute(
            QStringLiteral("INSERT INTO ORLEX_FIN.CLIENTE_FORNECEDOR (ID_CLIENTE_FORNECEDOR,"
                           " CODIGO_CLIENTE, CODIGO_FORNECEDOR, ID_TIPO_INFORMACAO, VALOR)"
                           " SELECT ORLEX_FIN.SQ_CLIENTE_FORNECEDOR.NEXTVAL, CODIGO_CLIENTE, :F,"
                           " :T, :V FROM ORLEX_FIN.CLIENTE WHERE RAZAO_SOCIAL = :R"),
            {{QStringLiteral("F"), i.Fornecedor},
             {QStringLiteral("T"), i.Tipo},
             {QStringLiteral("V"), QString::fromUtf8(i.Valor)},
             {QStringLiteral("R"), cerealista.value(QStringLiteral("R"))}});
    // Its sections with their price tables.
    Executa(connection,
            "INSERT INTO ORLEX_VEN.SECAO_COMERCIAL_CLIENTE (ID_SECAO_COMERCIAL_CLIENTE,"
            " ID_SECAO_COMERCIAL, CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO)"
            " SELECT ORLEX_VEN.SQ_SECAO_COMERCIAL_CLIENTE.NEXTVAL, 1, CODIGO_CLIENTE, 2"
            " FROM ORLEX_FIN.CLIENTE WHERE RAZAO_SOCIAL = :R",
            cerealista);
    // Section 2 is linked to price table 52, inserted by LookUps above, whereas section 1 is
    // linked to table 2, which comes from the Ofertas rows of DemoClienteOcorrencias.cpp.
    Executa(connection,
            "INSERT INTO ORLEX_VEN.SECAO_COMERCIAL_CLIENTE (ID_SECAO_COMERCIAL_CLIENTE,"
            " ID_SECAO_COMERCIAL, CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO)"
            " SELECT ORLEX_VEN.SQ_SECAO_COMERCIAL_CLIENTE.NEXTVAL, 2, CODIGO_CLIENTE, 52"
            " FROM ORLEX_FIN.CLIENTE WHERE RAZAO_SOCIAL = :R",
            cerealista);
    // Its product families and groups.
    for (const char *sql : {"INSERT INTO ORLEX_FIN.GRUPO_CLIENTE SELECT CODIGO_CLIENTE, 1, 1"
                            " FROM ORLEX_FIN.CLIENTE WHERE RAZAO_SOCIAL = :R",
                            "INSERT INTO ORLEX_FIN.GRUPO_CLIENTE SELECT CODIGO_CLIENTE, 2, 1"
                            " FROM ORLEX_FIN.CLIENTE WHERE RAZAO_SOCIAL = :R"})
        Executa(connection, sql, cerealista);
    // Its contact persons.
    Executa(connection,
            "INSERT INTO ORLEX_FIN.CLIENTE_CONTATO (ID_CLIENTE_CONTATO, CODIGO_CLIENTE, NOME,"
            " TELEFONE, E_MAIL, DATA_ANIVERSARIO) SELECT ORLEX_FIN.SQ_CLIENTE_CONTATO.NEXTVAL,"
            " CODIGO_CLIENTE, 'MARIA HELENA SOUZA', '4430251010',"
            " 'compras@cerealistanorte.com.br', TO_DATE('1980-04-12', 'YYYY-MM-DD')"
            " FROM ORLEX_FIN.CLIENTE WHERE RAZAO_SOCIAL = :R",
            cerealista);
    // This contact has a NULL E_MAIL, so the tab also shows a person who can be reached by
    // telephone only.
    Executa(connection,
            "INSERT INTO ORLEX_FIN.CLIENTE_CONTATO (ID_CLIENTE_CONTATO, CODIGO_CLIENTE, NOME,"
            " TELEFONE, E_MAIL, DATA_ANIVERSARIO) SELECT ORLEX_FIN.SQ_CLIENTE_CONTATO.NEXTVAL,"
            " CODIGO_CLIENTE, 'PAULO ROBERTO LIMA', '44999871234', NULL,"
            " TO_DATE('1975-11-03', 'YYYY-MM-DD') FROM ORLEX_FIN.CLIENTE WHERE RAZAO_SOCIAL = :R",
            cerealista);
    // Its articles of association, attached as a text file.
    Executa(connection,
            "INSERT INTO ORLEX_FIN.ANEXO_CLIENTE (ID_ANEXO, CODIGO_CLIENTE, OBSERVACAO,"
            " NOME_ANEXO, DATA, USUARIO) SELECT ORLEX_FIN.SQ_ANEXO_CLIENTE.NEXTVAL,"
            " CODIGO_CLIENTE, 'CONTRATO SOCIAL CONSOLIDADO', 'contrato_social.txt',"
            " TO_DATE('2019-03-01', 'YYYY-MM-DD'), 'ORLEX' FROM ORLEX_FIN.CLIENTE"
            " WHERE RAZAO_SOCIAL = :R",
            cerealista);
    // The content follows in a second statement because it is bound as a QByteArray, while the
    // insert above takes its values from SQL literals. The row is found again by its file name, so
    // the name must be the same in both statements; otherwise the attachment stays without
    // content.
    connection.Execute(
        QStringLiteral("UPDATE ORLEX_FIN.ANEXO_CLIENTE SET ANEXO = :A"
                       " WHERE NOME_ANEXO = 'contrato_social.txt'"),
        {{QStringLiteral("A"), QByteArray("CONTRATO SOCIAL - CEREALISTA NORTE DO PARANA LTDA\n"
                                          "Capital social: R$ 500.000,00\n")}});

    // The natural person's farm (listed when the company farms), and a plot whose units are
    // still to be told, which the list leaves out.
    Executa(connection,
            "INSERT INTO ORLEX_AGR.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL,"
            " CODIGO_PROPRIEDADE_RURAL, NOME, CIDADE, UF, CEP, ENDERECO, ID_ENTIDADE, UF_CARTORIO,"
            " CARTORIO, AREA_TOTAL, UNIDADE_AREA, AREA_PROPRIA, AREA_ARRENDADA, PRODUTIVIDADE,"
            " UNIDADE_PRODUTIVIDADE, PLANTIO_DIRETO, POSSUI_AGRICULTURA_PRECISAO, TIPO_POSSE,"
            " ID_POSTO_COLETA) SELECT ORLEX_AGR.SQ_PROPRIEDADE_RURAL.NEXTVAL, 101,"
            " 'SÍTIO BOA ESPERANÇA', 'MARINGÁ', 'PR', '87001-970', 'ESTRADA DO CAFÉ, KM 12',"
            " ID_ENTIDADE, 'PR', '1º OFÍCIO DE MARINGÁ', 48.4, 'UN', 48.4, 0, 3.6, 'TON', 1, 0,"
            " 'P', 1 FROM ORLEX_FIN.CLIENTE WHERE RAZAO_SOCIAL = :R",
            joao);
    // Unlike the farm above, this row names neither areas nor units nor a collection point, so
    // those columns keep whatever the table gives them by default. Setting UNIDADE_AREA and
    // UNIDADE_PRODUTIVIDADE here would take away the case the comment above describes.
    Executa(connection,
            "INSERT INTO ORLEX_AGR.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL,"
            " CODIGO_PROPRIEDADE_RURAL, NOME, CIDADE, UF, ID_ENTIDADE, TIPO_POSSE)"
            " SELECT ORLEX_AGR.SQ_PROPRIEDADE_RURAL.NEXTVAL, 102, 'LOTE 7 - GLEBA SUL',"
            " 'MARINGÁ', 'PR', ID_ENTIDADE, 'A' FROM ORLEX_FIN.CLIENTE WHERE RAZAO_SOCIAL = :R",
            joao);

    // The natural person's dependants: a daughter and an inactive spouse.
    Executa(connection,
            "INSERT INTO ORLEX_FIN.DEPENDENTES (SEQUENCIAL_DEPENDENTES, CODIGO_CLIENTE, NOME,"
            " DATA_NASCIMENTO, SEXO, GRAU_PARENTESCO, RG, CPF, INATIVO)"
            " SELECT ORLEX_FIN.SQ_DEPENDENTES.NEXTVAL, CODIGO_CLIENTE, 'ANA CLARA FERREIRA',"
            " TO_DATE('2010-08-15', 'YYYY-MM-DD'), 'F', 1, '123456789', '52998224725', 0"
            " FROM ORLEX_FIN.CLIENTE WHERE RAZAO_SOCIAL = :R",
            joao);
    // INATIVO is 1 and CPF is NULL here, against 0 and a filled CPF in the first row, so both
    // states of a dependant are present. GRAU_PARENTESCO is 7 for the spouse and 1 for the
    // daughter.
    Executa(connection,
            "INSERT INTO ORLEX_FIN.DEPENDENTES (SEQUENCIAL_DEPENDENTES, CODIGO_CLIENTE, NOME,"
            " DATA_NASCIMENTO, SEXO, GRAU_PARENTESCO, RG, CPF, INATIVO)"
            " SELECT ORLEX_FIN.SQ_DEPENDENTES.NEXTVAL, CODIGO_CLIENTE, 'LÚCIA MARIA FERREIRA',"
            " TO_DATE('1978-02-20', 'YYYY-MM-DD'), 'F', 7, '987654321', NULL, 1"
            " FROM ORLEX_FIN.CLIENTE WHERE RAZAO_SOCIAL = :R",
            joao);
}

} // namespace orlex::suite
