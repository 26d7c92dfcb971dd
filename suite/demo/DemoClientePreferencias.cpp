#include "suite/demo/DemoClientePreferencias.h"

#include "platform/db/engine/Engine.h"

#include <QVariant>

namespace orlex::suite {

using orlex::engine::Connection;

namespace demo_cliente_preferencias {

const char *const LookUps[] = {
    // Bradesco's collection and the portfolio may be a customer's default.
    "UPDATE ORLEX_FIN.ESPECIE_COBRANCA SET PERMITE_PADRAO = CASE WHEN ID_ESPECIE_COBRANCA IN"
    " (1, 3) THEN 1 ELSE 0 END",
    // The instruction given as a value: its complement is not typed.
    "UPDATE ORLEX_FIN.INSTRUCAO_COBRANCA SET TIPO_COMPLEMENTO = 'V'"
    " WHERE CODIGO_INSTRUCAO_COBRANCA = 3",
    // The electronic invoice's freight modalities (modFrete).
    "INSERT INTO ORLEX_FIS.MODALIDADE_FRETE_NFE VALUES (0, 'Contratação do Frete por conta do"
    " Remetente (CIF)', 'T')",
    "INSERT INTO ORLEX_FIS.MODALIDADE_FRETE_NFE VALUES (1, 'Contratação do Frete por conta do"
    " Destinatário (FOB)', 'T')",
    "INSERT INTO ORLEX_FIS.MODALIDADE_FRETE_NFE VALUES (2, 'Contratação do Frete por conta de"
    " Terceiros', 'T')",
    "INSERT INTO ORLEX_FIS.MODALIDADE_FRETE_NFE VALUES (3, 'Transporte Próprio por conta do"
    " Remetente', 'P')",
    "INSERT INTO ORLEX_FIS.MODALIDADE_FRETE_NFE VALUES (4, 'Transporte Próprio por conta do"
    " Destinatário', 'P')",
    "INSERT INTO ORLEX_FIS.MODALIDADE_FRETE_NFE VALUES (9, 'Sem Ocorrência de Transporte', 'X')",
    // The documents of the retail and the wholesale registration types.
    "INSERT INTO ORLEX_FIN.TIPO_CADASTRO_DOCUMENTO VALUES (1, 1, 'COMPROVANTE DE ENDEREÇO', 10)",
    "INSERT INTO ORLEX_FIN.TIPO_CADASTRO_DOCUMENTO VALUES (2, 2, 'CONTRATO SOCIAL', 15)",
    "INSERT INTO ORLEX_FIN.TIPO_CADASTRO_DOCUMENTO VALUES (3, 2, 'BALANÇO PATRIMONIAL', 30)",
    "INSERT INTO ORLEX_FIN.TIPO_CADASTRO_DOCUMENTO VALUES (4, 2, 'REFERÊNCIAS BANCÁRIAS', 7)",
    // A shipping layout that is no longer active and one for receiving only.
    "INSERT INTO ORLEX_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, EXPEDICAO, ATIVO) VALUES (2, 'EXPEDIÇÃO ANTIGA', 1, 0)",
    "INSERT INTO ORLEX_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, EXPEDICAO, ATIVO) VALUES (3, 'RECEPÇÃO DE PEDIDOS', 0, 1)",
};

// The head office's preferences: its shipping label, the ICMS-ST advance it does not pay.
const char *const Cerealista =
    "UPDATE ORLEX_FIN.CLIENTE SET"
    " LAYOUT_ETQ_CLIENTE_EXPEDICAO = (SELECT MIN(ID_LAYOUT_EXP) FROM ORLEX_VEN.LAYOUT_EXP"
    "                                  WHERE ATIVO = 1),"
    " CALCULA_ICMSST_ANTECIPADO = 1, MOTIVO_ICMSST_ANTECIPADO = 1,"
    " PERMITIR_DESCONTO_ESPECIAL = 1, ISENTA_PEPS = 1"
    " WHERE RAZAO_SOCIAL = :R";

// The natural person's titles fall due on Mondays, Wednesdays and Fridays only; its shipping
// file goes by e-mail.
const char *const DiasFixos =
    "UPDATE ORLEX_FIN.CLIENTE SET UTILIZA_DIAS_FIXOS_VENCIMENTO = 1, TIPO_DIAS_PERMITIDOS = 'S',"
    " ID_LAYOUT_ARQUIVO_EXP_REC = 1, ENVIAR_ARQUIVO_EXPEDICAO_EMAIL = 1,"
    " DIAS_SEMANA_PERMITIDOS = '1,3,5', DIAS_VENCIMENTO_PERMITIDOS = '10,20'"
    " WHERE RAZAO_SOCIAL = 'João Batista Ferreira'";

} // namespace demo_cliente_preferencias

void InsertCustomerPreferencesDemo(Connection &connection, const QStringList &users)
{
    for (const char *sql : demo_cliente_preferencias::LookUps)
        connection.Execute(QString::fromUtf8(sql));
    const QString razao = QStringLiteral("Cerealista Norte do Paraná Ltda");
    const QHash<QString, QVariant> r{{QStringLiteral("R"), razao}};
    connection.Execute(QString::fromUtf8(demo_cliente_preferencias::Cerealista), r);
    connection.Execute(QString::fromUtf8(demo_cliente_preferencias::DiasFixos));
    // Bradesco's collection as its default, the portfolio beside it.
    for (const auto &[especie, padrao] : {std::pair{1, 1}, std::pair{3, 0}})
        connection.Execute(
            QStringLiteral("INSERT INTO ORLEX_FIN.ESPECIE_COBRANCA_CLIENTE SELECT"
                           " ORLEX_FIN.SQ_ESPECIE_COBRANCA_CLIENTE.NEXTVAL, CODIGO_CLIENTE, :E, :P"
                           " FROM ORLEX_FIN.CLIENTE WHERE RAZAO_SOCIAL = :R"),
            {{QStringLiteral("E"), especie},
             {QStringLiteral("P"), padrao},
             {QStringLiteral("R"), razao}});
    // To protest after five days.
    connection.Execute(
        QStringLiteral(
            "INSERT INTO ORLEX_FIN.INSTRUCAO_CLIENTE SELECT"
            " ORLEX_FIN.SQ_INSTRUCAO_CLIENTE.NEXTVAL, CODIGO_CLIENTE, 1,"
            " 'APÓS 5 DIAS DO VENCIMENTO' FROM ORLEX_FIN.CLIENTE WHERE RAZAO_SOCIAL = :R"),
        r);
    // The articles of association delivered, the balance sheet still pending.
    connection.Execute(QStringLiteral("INSERT INTO ORLEX_FIN.CLIENTE_DOCUMENTOS SELECT"
                                      " ORLEX_FIN.SQ_CLIENTE_DOCUMENTOS.NEXTVAL, CODIGO_CLIENTE, 2,"
                                      " TRUNC(SYSDATE) - 15, TRUNC(SYSDATE) - 20, :U"
                                      " FROM ORLEX_FIN.CLIENTE WHERE RAZAO_SOCIAL = :R"),
                       {{QStringLiteral("U"), users.value(0)}, {QStringLiteral("R"), razao}});
    connection.Execute(
        QStringLiteral("INSERT INTO ORLEX_FIN.CLIENTE_DOCUMENTOS (ID_CLIENTE_DOCUMENTO,"
                       " CODIGO_CLIENTE, ID_TIPO_CADASTRO_DOCUMENTO, DATA_VENCIMENTO) SELECT"
                       " ORLEX_FIN.SQ_CLIENTE_DOCUMENTOS.NEXTVAL, CODIGO_CLIENTE, 3,"
                       " TRUNC(SYSDATE) + 10 FROM ORLEX_FIN.CLIENTE WHERE RAZAO_SOCIAL = :R"),
        r);
}

} // namespace orlex::suite
