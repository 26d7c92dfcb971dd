/*
 * Fills the purchasing register of the demo database with three made-up suppliers and completes
 * one that is already there. The reference rows go in first; then each table entry becomes a
 * partner, a role link, a supplier row copied from that partner and three queued e-mails. The
 * partner ids are gathered in a list whose positions the warehouse and bank account tables use as
 * owner numbers, so the order in which ids are added matters. The postal codes and cities must be
 * loaded beforehand because the partners' addresses are selected from them, and the existing
 * supplier is found only if an earlier step has created one linked to a partner.
 */
#include "suite/demo/DemoFornecedor.h"

#include "platform/db/engine/Engine.h"
#include "suite/demo/DemoData.h"

#include <QString>
#include <QVariant>

namespace orlex::suite {

namespace demo_fornecedor {

using orlex::engine::Connection;

// Runs one statement given as a plain literal. With no second argument the parameter map is empty,
// which suits the fixed reference rows; the later update of the existing supplier passes its code
// through it.
void ExecutaFornecedor(Connection &c, const char *sql, const QHash<QString, QVariant> &p = {})
{
    // The literals hold accented text such as SERVIÇOS, so the bytes must be read as UTF-8; a
    // Latin-1 conversion would store two wrong characters for each accented letter.
    c.Execute(QString::fromUtf8(sql), p);
}

// Returns the first column of the first row, or a null QVariant when the query gives no row.
// Callers here turn the result into a double, so a missing row would reach them as 0.
QVariant ValorFornecedor(Connection &c, const QString &sql)
{
    auto q = c.Prepare(sql);
    q->Reset();
    // The value is taken into v before the second Reset, while the statement still stands on its
    // row.
    const QVariant v = q->Step() ? q->Value(0) : QVariant();
    q->Reset();
    return v;
}

// One supplier to create. The rows below are filled by position, so a member that is added or
// moved here must be added or moved in each row too. A null pointer ends up as SQL NULL, while
// Nome, Fantasia, Forma, Documento, FormaLancamento and TipoFornecedor are converted without a
// null check and need a value.
struct Fornecedor {
    // Forma is J for a firm or F for a person and decides which check digits are appended.
    // Documento leaves those digits out, since they are worked out on insertion.
    const char *Nome, *Fantasia, *Forma, *Documento; // 12 digits of a CNPJ or 9 of a CPF
    // In these rows D goes with a bank account and no key type, and P goes with a key type. The
    // third row has key type 05 and no key, and gives a bank account instead.
    const char *FormaLancamento, *TipoChave, *ChavePix;
    // 0 means no bank and is stored as NULL.
    int Banco;
    const char *Agencia, *DigitoAgencia, *Conta, *DigitoConta;
    const char *TipoFornecedor, *Sif, *Orgao;
    // Absence needs -1 here because 0 is a real value: the first row uses it and it is stored as
    // 0.
    int FormaRecepcao; // -1 none
    // For the two first members 0 means none and becomes NULL. Tipo, Layout and Natureza are
    // written as they stand, so the 0 in the third row's Natureza is stored as 0. Apart from
    // Natureza, these numbers are ids of reference rows, such as 901 for the GS1-128 label layout.
    int LayoutArquivo, LayoutEtiqueta, Tipo, Layout, Natureza;
};

// The order of the rows fixes positions 0, 1 and 2 of the id list. A fourth row would take
// position 3, which the warehouses and bank accounts use for the existing supplier, and would also
// need its own placeholder in the query that looks for that supplier.
const Fornecedor Fornecedores[] = {
    {"AGROPECUÁRIA BOA SAFRA LTDA",
     "Boa Safra",
     "J",
     "334455660001",
     "D",
     nullptr,
     nullptr,
     237,
     "3391",
     "5",
     "0012345",
     "7",
     "P",
     "004512",
     "SIF",
     0,
     3,
     0,
     3,
     1,
     2},
    {"DISTRIBUIDORA VALE VERDE LTDA",
     "Vale Verde",
     "J",
     "556677880001",
     "P",
     "02",
     "financeiro@valeverde.com.br",
     0,
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     "M",
     nullptr,
     nullptr,
     1,
     0,
     901,
     1,
     2,
     1},
    {"JOSÉ APARECIDO MOREIRA",
     "José Moreira",
     "F",
     "123456789",
     "P",
     "05",
     nullptr,
     1,
     "1234",
     "X",
     "88776",
     "1",
     "M",
     nullptr,
     nullptr,
     -1,
     0,
     0,
     2,
     1,
     0},
};

} // namespace demo_fornecedor

using namespace demo_fornecedor;

// The reference rows have fixed ids because the supplier table names them: Tipo 3 is the animal
// raw material type and Layout 1 the standard purchase order. File layout 3 is updated, not
// inserted, so it must exist before this runs; the first supplier points to it.
void InsertSupplierDemo(Connection &connection, const QStringList &users)
{
    // The register's references.
    for (
        const char *sql : {
            "INSERT INTO ORLEX_MAT.LAYOUT_ORDEM_COMPRA VALUES (1, 'PADRÃO DE COMPRAS')",
            "INSERT INTO ORLEX_MAT.LAYOUT_ORDEM_COMPRA VALUES (2, 'RESUMIDO POR ITEM')",
            "INSERT INTO ORLEX_MAT.TIPO_FORNECEDOR VALUES (1, 1, 'INSUMOS AGRÍCOLAS')",
            "INSERT INTO ORLEX_MAT.TIPO_FORNECEDOR VALUES (2, 2, 'SERVIÇOS')",
            "INSERT INTO ORLEX_MAT.TIPO_FORNECEDOR VALUES (3, 3, 'MATÉRIA-PRIMA ANIMAL')",
            "INSERT INTO ORLEX_MAT.ORGAO_SANITARIO VALUES ('SIF', 'Serviço de Inspeção Federal')",
            "INSERT INTO ORLEX_MAT.ORGAO_SANITARIO VALUES ('SIE', 'Serviço de Inspeção Estadual')",
            "INSERT INTO ORLEX_MAT.ORGAO_SANITARIO VALUES ('SIM', 'Serviço de Inspeção Municipal')",
            "UPDATE ORLEX_VEN.LAYOUT_ARQUIVO_EXP_REC SET RECEPCAO = 1"
            " WHERE ID_LAYOUT_ARQUIVO_EXP_REC = 3",
            "INSERT INTO ORLEX_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO,"
            " EXPEDICAO, ATIVO, RECEPCAO) VALUES (4, 'RECEPÇÃO EDI ANTIGA', 0, 0, 1)",
            "INSERT INTO ORLEX_VEN.LAYOUT_ETIQUETA_TERCEIROS VALUES (901, 'ETIQUETA GS1-128', 2, "
            "1)",
            "INSERT INTO ORLEX_VEN.LAYOUT_ETIQUETA_TERCEIROS VALUES (902, 'ETIQUETA ANTIGA', 1, 0)",
        })
        ExecutaFornecedor(connection, sql);

    // The manager may change bank accounts and PIX keys; the collectors and the auditor may not.
    connection.Execute(QStringLiteral("UPDATE ORLEX_RH.FUNCIONARIO SET"
                                      " PERMITE_ALTERAR_CONTA_BANCARIO = 1 WHERE USERNAME = :U"),
                       {{QStringLiteral("U"), users.value(0)}});

    // With an empty user list the rows are still signed, under the name ORLEX.
    const QString usuario = users.value(0, QStringLiteral("ORLEX"));
    // E-mails queued for a supplier: one sent, one waiting, one failed twice.
    auto avisa = [&connection, &usuario](double codigo, int n) {
        // Format f with no decimals writes the code as a whole number. The default format keeps
        // six significant digits, so 1234567 would become 1.23457e+06 and no longer match the
        // supplier's code.
        const QString chave = QString::number(codigo, 'f', 0);
        const struct {
            const char *Assunto;
            // Number of sending attempts. From 2 on, an e-mail that is written here also gets the
            // expired flag, which applies to the third one alone.
            int Tentativa;
            bool Enviado;
            const char *Erro;
        } avisos[] = {
            {"Ordem de compra 4512 emitida", 1, true, nullptr},
            {"Cotação de preços - semana 3", 0, false, nullptr},
            {"Pagamento programado", 2, false,
             "550 5.1.1 Caixa postal do destinatário inexistente"},
        };
        int a = 0;
        for (const auto &aviso : avisos) {
            // Counting from 1 dates the three e-mails 7, 4 and 1 days back (10 - 3 * a), so the
            // oldest is the one that was sent.
            ++a;
            // DIAS and ENVIADO each occur twice in the statement but are bound once by name. The
            // CASE has no ELSE, so an unsent e-mail keeps a NULL sending date; a sent one gets its
            // creation time plus 0.01 day, a little over 14 minutes. CHAVE holds the supplier
            // code, with TABELA naming the table it belongs to.
            connection.Execute(
                QStringLiteral(
                    "INSERT INTO ORLEX.NOTIFICACAO (ID_NOTIFICACAO, DATA_CRIACAO, USUARIO_CRIACAO,"
                    " REMETENTE, DESTINATARIO, ASSUNTO, MENSAGEM, ENVIADO, TABELA, CHAVE,"
                    " CODIGO_EMPRESA, TENTATIVA, NOTIFICACAO_EXPIRADA, DATA_ENVIO, MSG_ERRO)"
                    " VALUES (ORLEX.SQ_NOTIFICACAO.NEXTVAL, SYSDATE - :DIAS, :USUARIO,"
                    " 'compras@orlex-demo.com.br', :PARA, :ASSUNTO, 'Prezado fornecedor, segue o"
                    " aviso.', :ENVIADO, 'ORLEX_MAT.FORNECEDOR', :CHAVE, 1, :TENTATIVA, :EXPIRADA,"
                    " CASE WHEN :ENVIADO = 1 THEN SYSDATE - :DIAS + 0.01 END, :ERRO)"),
                {{QStringLiteral("DIAS"), 10 - 3 * a},
                 {QStringLiteral("USUARIO"), usuario},
                 {QStringLiteral("PARA"), QStringLiteral("compras%1@fornecedores.com.br").arg(n)},
                 {QStringLiteral("ASSUNTO"), QString::fromUtf8(aviso.Assunto)},
                 {QStringLiteral("ENVIADO"), aviso.Enviado ? 1 : 0},
                 {QStringLiteral("CHAVE"), chave},
                 {QStringLiteral("TENTATIVA"), aviso.Tentativa},
                 {QStringLiteral("EXPIRADA"), aviso.Tentativa >= 2 ? 1 : 0},
                 {QStringLiteral("ERRO"),
                  aviso.Erro ? QVariant(QString::fromUtf8(aviso.Erro)) : QVariant()}});
        }
    };
    // Partner ids, not supplier codes: positions 0 to 2 are the new suppliers in table order and
    // position 3, if present, is the existing supplier completed further down.
    QList<double> ids;
    // Counts from 1 and varies the invented values. For n = 1 the house number is 120, the phone
    // ends in 1111 and the scores are 8, 9, 7 and 8, averaging 8.0; n = 2 averages 8.5 and n = 3
    // averages 9.0. Dividing by 4.0 keeps the half.
    int n = 0;
    // The steps inside depend on each other: the supplier row is selected from the partner row, so
    // the partner must be inserted first. The address comes from the lowest postal code above 81,
    // 82 or 83, for n = 1, 2 and 3. If no postal code with a city qualifies, that SELECT gives no
    // row and neither partner nor supplier is written.
    for (const Fornecedor &f : Fornecedores) {
        ++n;
        // Taken from the sequence before the insert because the same number is needed several
        // times: as the partner's id and code, in the role link, in the supplier's SELECT and in
        // the id list.
        const double id =
            ValorFornecedor(connection, QStringLiteral("SELECT ORLEX_VEN.SQ_ENTIDADE.NEXTVAL"
                                                       " FROM DUAL"))
                .toDouble();
        ids << id;
        const QString base = QLatin1String(f.Documento);
        const bool pessoa = f.Forma[0] == 'F';
        // Completes the number to its full length: 12 digits plus 2 make the 14 of a CNPJ, and 9
        // plus 2 the 11 of a CPF.
        const QString documento = base + (pessoa ? CpfCheckDigits(base) : CnpjCheckDigits(base));
        // A partner at one of the demo's postal codes.
        connection.Execute(
            QStringLiteral(
                "INSERT INTO ORLEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA,"
                " ENDERECO, NUMERO, BAIRRO, CIDADE, CEP, UF, E_MAIL, FONE, TIPO_ENTIDADE, CPF_CNPJ,"
                " RG_INSCRICAO, NUMERO_RG, APROVACAO, DATA_CADASTRO, USUARIO, ATIVA, ID_PAIS)"
                " SELECT :ID, :ID, :NOME, :FANTASIA, P.LOGRADOURO, :NUMERO, 'CENTRO', C.DESCRICAO,"
                " P.CEP, C.UF, :EMAIL, :FONE, :FORMA, :DOC, :IE, :RG, 'S', TRUNC(SYSDATE), "
                ":USUARIO,"
                " 1, 1 FROM ORLEX_FIN.CEP P JOIN ORLEX_FIN.CIDADE C ON C.ID_CIDADE ="
                " P.CODIGO_CIDADE WHERE P.CEP = (SELECT MIN(X.CEP) FROM ORLEX_FIN.CEP X"
                " WHERE X.CEP > :APOS)"),
            {{QStringLiteral("ID"), id},
             {QStringLiteral("NOME"), QString::fromUtf8(f.Nome)},
             {QStringLiteral("FANTASIA"), QString::fromUtf8(f.Fantasia)},
             {QStringLiteral("NUMERO"), QString::number(120 * n)},
             {QStringLiteral("EMAIL"), QStringLiteral("compras%1@fornecedores.com.br").arg(n)},
             {QStringLiteral("FONE"), QStringLiteral("(44) 3025-%1").arg(1000 + n * 111)},
             {QStringLiteral("FORMA"), QLatin1String(f.Forma)},
             {QStringLiteral("DOC"), documento},
             {QStringLiteral("IE"),
              pessoa ? QStringLiteral("ISENTO") : QStringLiteral("90%1").arg(4512330 + n)},
             {QStringLiteral("RG"), pessoa ? QVariant(QStringLiteral("7.654.321-0")) : QVariant()},
             {QStringLiteral("USUARIO"), usuario},
             {QStringLiteral("APOS"), QStringLiteral("8%1").arg(n)}});
        // The link carries the id just inserted, so it has to follow the partner row.
        connection.Execute(QStringLiteral("INSERT INTO ORLEX_VEN.RELACIONAMENTO_ENTIDADE VALUES"
                                          " (ORLEX_VEN.SQ_RELACIONAMENTO_ENTIDADE.NEXTVAL, :E, 2)"),
                           {{QStringLiteral("E"), id}});
        // Turns an absent text into a null QVariant, so the column receives NULL and not an empty
        // string. The numeric fields get the same treatment inline, each with its own mark for
        // absence: 0 for the bank and the file and label layouts, -1 for the reception form.
        auto nulo = [](const char *s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
        // The supplier row, as the register writes it: the partner's identity copied in.
        connection.Execute(
            QStringLiteral(
                "INSERT INTO ORLEX_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL,"
                " NOME_FANTASIA, CGC, INSCRICAO_ESTADUAL, TIPO_PESSOA, CEP, ENDERECO, NUMERO,"
                " BAIRRO, CIDADE, UF, E_MAIL, FONE, SITUACAO, NOME_VENDEDOR, FORMA_LANCAMENTO,"
                " TIPO_CHAVE, CHAVE_PIX, CODIGO_BANCO, CODIGO_AGENCIA, DIGITO_AGENCIA,"
                " CONTA_CORRENTE_FORNECEDOR, DIGITO_CONTA_CORRENTE, TIPO_CONTA,"
                " ID_LAYOUT_ORDEM_COMPRA, ID_TIPO_FORNECEDOR, FORMA_ENVIO_COTACAO, TIPO_FORNECEDOR,"
                " SIF, ORGAO_SANITARIO, FORMA_RECEPCAO_PROD_MAT, ID_LAYOUT_ARQUIVO_EXP_REC,"
                " ID_LAYOUT_ETIQUETA_TERCEIROS, FORMA_CALCULO_DIFAL, SUJEITO_RETENCAO_IVA,"
                " LIMINAR_EXCLUIR_ICMS_BASE_PIS, PREVIDENCIA_SOBRE_RECEITA_BRU,"
                " NATUREZA_ESTABELECIMENTO, PRECO_JUSTO, QUALIDADE, PONTUALIDADE, ATENDIMENTO,"
                " INDICE_DESEMPENHO, CHEQUE_DEVOLVIDO, PROTESTO, PONTUALIDADE_PAGTOS,"
                " BALANCO_ATUAL, BALANCO_ULTIMO, BALANCO_PENULTIMO, SUJEITO_PRAZO_FIXO_VECTO,"
                " ORGAO_EMISSOR_RG)"
                " SELECT CODIGO_ENTIDADE, ID_ENTIDADE, NOME, FANTASIA, CPF_CNPJ, RG_INSCRICAO,"
                " TIPO_ENTIDADE, CEP, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, E_MAIL, FONE, 'A',"
                " :VENDEDOR, :FL, :TC, :CHAVE, :BANCO, :AG, :DAG, :CONTA, :DC, 1, :LAYOUT, :TIPO,"
                " 'M', :TF, :SIF, :ORGAO, :FR, :LA, :LE, 'U', 0, :LIMINAR, 0, :NAT, :P1, :P2, :P3,"
                " :P4, :TOTAL, 0, 0, 1, 'O', 'B', 'R', 1, :ORGAO_RG FROM ORLEX_VEN.ENTIDADE"
                " WHERE ID_ENTIDADE = :ID"),
            {{QStringLiteral("ID"), id},
             {QStringLiteral("VENDEDOR"), QStringLiteral("CARLOS VENDAS %1").arg(n)},
             {QStringLiteral("FL"), QLatin1String(f.FormaLancamento)},
             {QStringLiteral("TC"), nulo(f.TipoChave)},
             {QStringLiteral("CHAVE"), nulo(f.ChavePix)},
             {QStringLiteral("BANCO"), f.Banco ? QVariant(f.Banco) : QVariant()},
             {QStringLiteral("AG"), nulo(f.Agencia)},
             {QStringLiteral("DAG"), nulo(f.DigitoAgencia)},
             {QStringLiteral("CONTA"), nulo(f.Conta)},
             {QStringLiteral("DC"), nulo(f.DigitoConta)},
             {QStringLiteral("LAYOUT"), f.Layout},
             {QStringLiteral("TIPO"), f.Tipo},
             {QStringLiteral("TF"), QLatin1String(f.TipoFornecedor)},
             {QStringLiteral("SIF"), nulo(f.Sif)},
             {QStringLiteral("ORGAO"), nulo(f.Orgao)},
             {QStringLiteral("FR"), f.FormaRecepcao >= 0 ? QVariant(f.FormaRecepcao) : QVariant()},
             {QStringLiteral("LA"), f.LayoutArquivo ? QVariant(f.LayoutArquivo) : QVariant()},
             {QStringLiteral("LE"), f.LayoutEtiqueta ? QVariant(f.LayoutEtiqueta) : QVariant()},
             {QStringLiteral("LIMINAR"), n == 1 ? 1 : 0},
             {QStringLiteral("NAT"), f.Natureza},
             {QStringLiteral("P1"), 7 + n},
             {QStringLiteral("P2"), 9},
             {QStringLiteral("P3"), 6 + n},
             {QStringLiteral("P4"), 8},
             {QStringLiteral("TOTAL"), (7 + n + 9 + 6 + n + 8) / 4.0},
             {QStringLiteral("ORGAO_RG"),
              pessoa ? QVariant(QStringLiteral("SSP/PR")) : QVariant()}});
        // The id can be passed as supplier code because the partner was inserted with its code
        // equal to its id, and the supplier row took its code from there.
        avisa(id, n);
    }

    // The demo's first supplier with a partner (a firm the payables pay) gets the register's
    // data too; the tabs of sub-records' demo fills its other lists, so that one supplier shows
    // every tab filled.
    QVariant primeiro;
    {
        // The new suppliers have partners as well, so they are excluded by id; otherwise MIN could
        // pick one of them and overwrite its data. The three placeholders match the three rows of
        // the supplier table.
        auto q = connection.Prepare(
            QStringLiteral("SELECT MIN(CODIGO_FORNECEDOR) FROM ORLEX_MAT.FORNECEDOR"
                           " WHERE ID_ENTIDADE IS NOT NULL AND ID_ENTIDADE NOT IN (:A, :B, :C)"));
        q->Bind(QStringLiteral("A"), ids.value(0));
        q->Bind(QStringLiteral("B"), ids.value(1));
        q->Bind(QStringLiteral("C"), ids.value(2));
        // MIN without grouping gives a row even when no supplier qualifies, with NULL in it. A
        // successful Step therefore doesn't prove that a supplier was found, which is why the
        // value itself is tested for null below.
        if (q->Step())
            primeiro = q->Value(0);
        q->Reset();
    }
    if (!primeiro.isNull()) {
        // The scores 9, 10, 8 and 9 average the 9 written as the performance index, and bank 1,
        // branch 1500-2, account 45678-9 appears again in the account table below. Change these
        // values together.
        ExecutaFornecedor(
            connection,
            "UPDATE ORLEX_MAT.FORNECEDOR SET SITUACAO = 'A', NOME_VENDEDOR = 'DR. RICARDO"
            " PEREIRA', FORMA_LANCAMENTO = 'D', CODIGO_BANCO = 1, CODIGO_AGENCIA = 1500,"
            " DIGITO_AGENCIA = '2', CONTA_CORRENTE_FORNECEDOR = 45678, DIGITO_CONTA_CORRENTE ="
            " '9', TIPO_CONTA = 1, ID_LAYOUT_ORDEM_COMPRA = 2, ID_TIPO_FORNECEDOR = 2,"
            " FORMA_ENVIO_COTACAO = 'M', TIPO_FORNECEDOR = 'M', FORMA_RECEPCAO_PROD_MAT = 1,"
            " ID_LAYOUT_ETIQUETA_TERCEIROS = 901, FORMA_CALCULO_DIFAL = 'U',"
            " SUJEITO_RETENCAO_IVA = 0, LIMINAR_EXCLUIR_ICMS_BASE_PIS = 0,"
            " PREVIDENCIA_SOBRE_RECEITA_BRU = 1, NATUREZA_ESTABELECIMENTO = 2, PRECO_JUSTO = 9,"
            " QUALIDADE = 10, PONTUALIDADE = 8, ATENDIMENTO = 9, INDICE_DESEMPENHO = 9,"
            " CHEQUE_DEVOLVIDO = 0, PROTESTO = 0, PONTUALIDADE_PAGTOS = 1, BALANCO_ATUAL = 'O',"
            " BALANCO_ULTIMO = 'O', BALANCO_PENULTIMO = 'B', SUJEITO_PRAZO_FIXO_VECTO = 1"
            " WHERE CODIGO_FORNECEDOR = :C",
            {{QStringLiteral("C"), primeiro}});
        // The list needs the partner's id while primeiro is the supplier's code, and for an
        // existing supplier the two need not be equal, so the id is read back. It lands in
        // position 3.
        ids << ValorFornecedor(connection,
                               QStringLiteral("SELECT ID_ENTIDADE FROM ORLEX_MAT.FORNECEDOR"
                                              " WHERE CODIGO_FORNECEDOR = %1")
                                   .arg(primeiro.toInt()))
                   .toDouble();
        avisa(primeiro.toDouble(), 4);
    }

    // Warehouses of the first two suppliers (the first is a grain company's).
    const struct {
        // Position in the id list, not a supplier code: 0 is the first new supplier and 3 the
        // existing one.
        int Fornecedor;
        const char *Nome, *Endereco, *Fone, *Obs, *Unidade;
        double Capacidade;
    } armazens[] = {
        {0, "ARMAZÉM GRANELEIRO SEDE", "RODOVIA PR-317, KM 12", "(44) 3025-1200",
         "Silos 1 a 4; recebe soja e milho", "SC", 120000.5},
        {0, "CENTRO DE DISTRIBUIÇÃO NORTE", "AVENIDA DAS INDÚSTRIAS, 900", "(44) 3025-1300",
         "Carga e descarga das 7h às 17h", "KG", 850000},
        {1, "DEPÓSITO VALE VERDE", "RUA DOS ATACADISTAS, 45", "(43) 3321-4400", nullptr, "UN",
         15000},
        {3, "ARQUIVO CENTRAL DE PROCESSOS", "RUA SANTOS DUMONT, 1500", "(44) 3028-7700",
         "Guarda dos processos findos", "CX", 2400},
    };
    // When no existing supplier was found the list has three entries, and the size test drops the
    // warehouse at position 3 instead of reading past the end. The postal code, city and state are
    // copied from the partner, whereas street and phone come from the table.
    for (const auto &arm : armazens)
        if (arm.Fornecedor < ids.size())
            connection.Execute(
                QStringLiteral(
                    "INSERT INTO ORLEX_MAT.ARMAZEM (ID_ARMAZEM, CODIGO_FORNECEDOR, NOME, ENDERECO,"
                    " BAIRRO, CEP, CIDADE, ESTADO, FONE, OBSERVACAO, CAPACIDADE_ARMAZENAMENTO,"
                    " UNIDADE_MEDIDA) SELECT ORLEX_MAT.SQ_ID_ARMAZEM.NEXTVAL, CODIGO_ENTIDADE, "
                    ":NOME,"
                    " :ENDERECO, 'DISTRITO INDUSTRIAL', CEP, CIDADE, UF, :FONE, :OBS, :CAP, :UN"
                    " FROM ORLEX_VEN.ENTIDADE WHERE ID_ENTIDADE = :ID"),
                {{QStringLiteral("ID"), ids[arm.Fornecedor]},
                 {QStringLiteral("NOME"), QString::fromUtf8(arm.Nome)},
                 {QStringLiteral("ENDERECO"), QString::fromUtf8(arm.Endereco)},
                 {QStringLiteral("FONE"), QString::fromUtf8(arm.Fone)},
                 {QStringLiteral("OBS"),
                  arm.Obs ? QVariant(QString::fromUtf8(arm.Obs)) : QVariant()},
                 {QStringLiteral("CAP"), arm.Capacidade},
                 {QStringLiteral("UN"), QString::fromUtf8(arm.Unidade)}});

    // Bank accounts and PIX keys: each key type once, an inactive account, a payee.
    const struct {
        // Both are positions in the id list. Dono owns the account entry; Favorecido is the other
        // partner who receives the money.
        int Dono, Favorecido; // -1: no payee
        // As in the supplier table, 0 stands for no bank and is stored as NULL; the entries that
        // consist of a PIX key alone use it.
        int Banco;
        const char *Agencia, *DigitoAgencia, *Conta, *DigitoConta;
        // In these rows Tipo 3 marks the entries with a PIX key type, while 1 and 2 are plain bank
        // accounts.
        int Ativa, Tipo;
        const char *TipoChave, *Chave;
    } contas[] = {
        {0, -1, 237, "3391", "5", "12345", "7", 1, 1, nullptr, nullptr},
        {0, -1, 0, nullptr, nullptr, nullptr, nullptr, 1, 3, "01", "+5544991234567"},
        {0, 2, 1, "1234", "X", "88776", "1", 1, 3, "05", nullptr},
        {0, -1, 104, "0712", nullptr, "4455661", "3", 0, 2, nullptr, nullptr},
        {1, -1, 0, nullptr, nullptr, nullptr, nullptr, 1, 3, "02", "financeiro@valeverde.com.br"},
        {1, -1, 0, nullptr, nullptr, nullptr, nullptr, 1, 3, "03", "55667788000191"},
        {2, -1, 0, nullptr, nullptr, nullptr, nullptr, 1, 3, "04",
         "7d9f0335-8dcc-4054-9bf9-0dbd61d36906"},
        {3, -1, 1, "1500", "2", "45678", "9", 1, 1, nullptr, nullptr},
        {3, -1, 0, nullptr, nullptr, nullptr, nullptr, 1, 3, "02",
         "financeiro@pereiraalmeida.adv.br"},
    };
    for (const auto &c : contas) {
        // Only the owner's position is checked. The one payee used is position 2, which is filled
        // whenever this loop runs; a payee at position 3 would need a check of its own.
        if (c.Dono >= ids.size())
            continue;
        auto nulo = [](const char *s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
        // Decides whose name, document and legal form are copied into the entry. For the row {0,
        // 2, ...} the owner is the first supplier, but TITULAR is the third one's id, so the entry
        // shows the third supplier's identity, with its id as payee and BENEFICIARIO_TERCEIRO set
        // to 1. Without a payee the owner's own data is copied and the payee column stays NULL.
        const bool terceiro = c.Favorecido >= 0;
        connection.Execute(
            QStringLiteral(
                "INSERT INTO ORLEX_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE,"
                " ID_ENTIDADE, ID_ENTIDADE_FAVORECIDO, CODIGO_BANCO, AGENCIA, DIGITO_AGENCIA,"
                " CONTA, DIGITO_CONTA, TIPO_PESSOA_FAVORECIDO, CNPJ_CPF_FAVORECIDO, NOME, ATIVA,"
                " TIPO_CONTA, TIPO_CHAVE, CHAVE_PIX, BENEFICIARIO_TERCEIRO)"
                " SELECT ORLEX_FIN.SQ_CONTA_CORRENTE_ENTIDADE.NEXTVAL, :DONO, :FAV, :BANCO, :AG,"
                " :DAG, :CONTA, :DC, E.TIPO_ENTIDADE, E.CPF_CNPJ, E.NOME, :ATIVA, :TIPO, :TC,"
                " :CHAVE, :TERCEIRO FROM ORLEX_VEN.ENTIDADE E WHERE E.ID_ENTIDADE = :TITULAR"),
            {{QStringLiteral("DONO"), ids[c.Dono]},
             {QStringLiteral("FAV"), terceiro ? QVariant(ids[c.Favorecido]) : QVariant()},
             {QStringLiteral("TITULAR"), terceiro ? ids[c.Favorecido] : ids[c.Dono]},
             {QStringLiteral("BANCO"), c.Banco ? QVariant(c.Banco) : QVariant()},
             {QStringLiteral("AG"), nulo(c.Agencia)},
             {QStringLiteral("DAG"), nulo(c.DigitoAgencia)},
             {QStringLiteral("CONTA"), nulo(c.Conta)},
             {QStringLiteral("DC"), nulo(c.DigitoConta)},
             {QStringLiteral("ATIVA"), c.Ativa},
             {QStringLiteral("TIPO"), c.Tipo},
             {QStringLiteral("TC"), nulo(c.TipoChave)},
             {QStringLiteral("CHAVE"), nulo(c.Chave)},
             {QStringLiteral("TERCEIRO"), terceiro ? 1 : 0}});
    }
}

} // namespace orlex::suite
