/*
 * Sets up boleto collection for each bank of a fixed list and then adds open titles to it. For one
 * bank the rows form a chain: agency, account, the bank's link to that account, wallet, collection
 * species and titles. The statements hand no keys back to the program; later ones find the new
 * agency and account as the highest key of the bank, so their order must stay.
 */
#include "suite/demo/DemoBoleto.h"

#include "platform/db/engine/Engine.h"

#include <QString>
#include <QVariant>

namespace orlex::suite {

using orlex::engine::Connection;

namespace {

struct BancoBoleto {
    int Banco;
    int Especie;  // the collection species (1 and 2 are the demo's own)
    // Separate from the printed wallet because that text is not unique: Caixa, Sicredi and Sicoob
    // all print "1" and have the keys 9001, 9002 and 9003.
    int Carteira; // the wallet's key
    // Text, so that the leading zero of "09" is kept.
    const char *CarteiraImpressao;
    const char *Descricao;
};

// Each bank's wallet as the boleto prints it; the beneficiary codes fit every bank's fields.
const BancoBoleto Bancos[] = {
    {237, 1, 9009, "09", "Cobrança Bradesco"},       {341, 2, 9109, "109", "Cobrança Itaú"},
    {1, 11, 9017, "17", "Cobrança Banco do Brasil"}, {33, 12, 9101, "101", "Cobrança Santander"},
    {104, 13, 9001, "1", "Cobrança Caixa"},          {748, 14, 9002, "1", "Cobrança Sicredi"},
    {756, 15, 9003, "1", "Cobrança Sicoob"},
};

} // namespace

// A titlesPerBank of 0 still writes the setup of every bank, only without titles.
void InsertBoletoDemo(Connection &connection, int titlesPerBank, double today)
{
    // One client, the lowest key with TIPO_PESSOA 'J', serves all the titles. MIN gives NULL when
    // there is none, which is tested inside the loop.
    const QVariant cliente = [&] {
        auto q = connection.Prepare(QStringLiteral(
            "SELECT MIN(CODIGO_CLIENTE) FROM ORLEX_FIN.CLIENTE WHERE TIPO_PESSOA = 'J'"));
        q->Reset();
        QVariant v = q->Step() ? q->Value(0) : QVariant();
        q->Reset();
        return v;
    }();
    int conta = 0;
    for (const BancoBoleto &b : Bancos) {
        ++conta;
        // Shared by the setup statements below, each of which names only the entries it needs.
        const QHash<QString, QVariant> p{
            {QStringLiteral("B"), b.Banco},
            {QStringLiteral("E"), b.Especie},
            {QStringLiteral("W"), b.Carteira},
            {QStringLiteral("CI"), QString::fromLatin1(b.CarteiraImpressao)},
            {QStringLiteral("D"), QString::fromUtf8(b.Descricao)},
            {QStringLiteral("N"), 900 + conta}};
        connection.Execute(
            QStringLiteral("INSERT INTO ORLEX_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO,"
                           " CODIGO_AGENCIA, DIGITO_AGENCIA, NOME, CIDADE, UF)"
                           " VALUES (ORLEX_FIN.SQ_AGENCIA.NEXTVAL, :B, 3064, '7', 'Cobrança',"
                           " 'Campinas', 'SP')"),
            p);
        // MAX picks the agency just inserted, provided the sequence runs above the bank's existing
        // keys. Company 1 supplies the account name; if it has no row, no account is inserted.
        connection.Execute(
            QStringLiteral(
                "INSERT INTO ORLEX_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA,"
                " SEQUENCIAL_AGENCIA, NUMERO_CONTA, DIGITO, DESCRICAO, NOME, NUMERO_BOLETO,"
                " NOSSO_NUMERO_INI, NOSSO_NUMERO_FIM, FLAG_MENSAGEM, QUANTIDADE_RESTA_MSG,"
                " CODIGO_CEDENTE, DIGITO_CEDENTE, CODIGO_EMPRESA_BANCO, ID_TIPO_CONTA,"
                " POSTO_AGENCIA, ACEITE_COBRANCA, OBSERVACAO_BOLETO, UTILIZA_OBSERVACAO_BOLETO,"
                " GERAR_OBS_PADRAO_VARIAVEIS)"
                " SELECT ORLEX_FIN.SQ_CONTA_CORRENTE.NEXTVAL, 1, MAX(SEQUENCIAL_AGENCIA), 18325,"
                " '4', :D, E.RAZAO_SOCIAL, 0, 1, 9999999, 1, 100, '52741', '3', '2814637', '01',"
                " '02', 'N', 'Após o vencimento cobrar multa de <valor multa> e juros de"
                " <valor mora diaria> ao dia. <dias protesto>.', 1, 1"
                "   FROM ORLEX_FIN.AGENCIA A, ORLEX_FIS.EMPRESA E"
                "  WHERE A.CODIGO_BANCO = :B AND E.CODIGO_EMPRESA = 1"
                "  GROUP BY E.RAZAO_SOCIAL"),
            p);
        // Runs after the account insert, so the highest account key of the bank is the new one.
        connection.Execute(
            QStringLiteral("UPDATE ORLEX_FIN.BANCO SET TIPO_NUMERACAO_BOLETO = 'C',"
                           " SEQUENCIAL_CONTA_CORRENTE = (SELECT MAX(C.SEQUENCIAL_CONTA_CORRENTE)"
                           "   FROM ORLEX_FIN.CONTA_CORRENTE C JOIN ORLEX_FIN.AGENCIA A"
                           "     ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"
                           "  WHERE A.CODIGO_BANCO = :B)"
                           " WHERE CODIGO_BANCO = :B"),
            p);
        connection.Execute(
            QStringLiteral("INSERT INTO ORLEX_FIN.CARTEIRA (CODIGO_CARTEIRA, DESCRICAO, PADRAO,"
                           " CARTEIRA_IMPRESSAO, ESPECIE_BOLETO, DIAS_PROTESTO, TIPO_COBRANCA)"
                           " VALUES (:W, :D, 0, :CI, 'DM', 5, 1)"),
            p);
        // Species 1 and 2 exist already and only receive their wallet in the UPDATE that follows;
        // 11 to 15 are created here first.
        if (b.Especie > 10)
            connection.Execute(
                QStringLiteral("INSERT INTO ORLEX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA,"
                               " DESCRICAO, TIPO, CODIGO_BANCO, PERCENTUAL_MORA_DIARIA, MULTA)"
                               " VALUES (:E, :D, 'CO', :B, 0.0333, 2)"),
                p);
        connection.Execute(
            QStringLiteral("UPDATE ORLEX_FIN.ESPECIE_COBRANCA SET CODIGO_CARTEIRA = :W"
                           " WHERE ID_ESPECIE_COBRANCA = :E"),
            p);
        // Goes on to the next bank instead of leaving the loop, so every bank is still set up when
        // no client was found.
        if (cliente.isNull())
            continue;
        // Due dates run from 20 to 49 days after today and repeat after 30 titles; amounts repeat
        // after 40. For bank 237 the remainder 237 % 7 is 6, so BOL237-1 is worth 150 + 0 + 6 =
        // 156 and BOL237-2 is worth 193.5. InsertSettlementDemo leaves out numbers that start with
        // BOL, so the prefix must stay the same in both.
        for (int t = 0; t < titlesPerBank; ++t)
            connection.Execute(
                QStringLiteral(
                    "INSERT INTO ORLEX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER,"
                    " CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, SEQUENCIAL_ESPECIE_TITULO,"
                    " NUMERO_TITULO, ORIGEM, MANUAL,"
                    " CODIGO_CLIENTE, CODIGO_CEDENTE, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL,"
                    " DATA_VENCIMENTO, VALOR, MULTA, MORA_DIARIA, CODIGO_INDICE,"
                    " ID_ESPECIE_COBRANCA, CODIGO_BANCO, USUARIO_CRIACAO, DATA_CRIACAO)"
                    " VALUES (ORLEX_FIN.SQ_TITULO_RECEBER.NEXTVAL, 1, 1,"
                    " (SELECT MIN(SEQUENCIAL_ESPECIE_TITULO) FROM ORLEX_FIN.ESPECIE_TITULO"
                    "   WHERE CODIGO_ESPECIE = 'BOL'), :NT, 'M', 1, :C, :C,"
                    " :DE, :DV, :DV, :V, 2, 1.5, 1, :E, :B, 'ORLEX', :DE)"),
                {{QStringLiteral("NT"), QStringLiteral("BOL%1-%2").arg(b.Banco).arg(t + 1)},
                 {QStringLiteral("C"), cliente},
                 {QStringLiteral("DE"), today - 10},
                 {QStringLiteral("DV"), today + 20 + t % 30},
                 {QStringLiteral("V"), 150.0 + 37.5 * (t % 40) + b.Banco % 7},
                 {QStringLiteral("E"), b.Especie},
                 {QStringLiteral("B"), b.Banco}});
    }
}

} // namespace orlex::suite
