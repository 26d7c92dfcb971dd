/*
 * Sets up the sending of boletos by e-mail: fixed rows first, then one parameter update for each
 * company. The auto-text refers to process 1 and the parameters refer to auto-text 1, so the
 * statements must run in the order written. The tags in angle brackets are stored as they stand.
 */
#include "suite/demo/DemoNotificacao.h"

#include "platform/db/engine/Engine.h"

#include <QString>
#include <QVariant>

namespace orlex::suite {

void InsertNotificationDemo(orlex::engine::Connection &connection, int companies)
{
    // The texts hold accented letters, hence fromUtf8 below. The address INSERT names no columns,
    // so it depends on the column order of ENTIDADE_EMAIL; its EXISTS gives a partner one address
    // even when several customers share that partner.
    for (const char *sql : {
             "INSERT INTO ORLEX.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO,"
             " REMETENTE_DEFAULT) VALUES (1, 'Financeiro', 'cobranca@orlex-demo.com.br')",
             "INSERT INTO ORLEX.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, NOME, ASSUNTO,"
             " MENSAGEM) VALUES (1, 1, 'Boleto de cobrança',"
             " 'Boleto <EMPRESA_RAZAO_SOCIAL> - vencimento <TITULO_DATA_VENCIMENTO>',"
             " 'Prezado cliente <CLIENTE_RAZAO_SOCIAL>,' || CHR(10) || CHR(10) ||"
             " 'segue o boleto da nota fiscal <TITULO_NUMERO_NOTA>, com vencimento em"
             " <TITULO_DATA_VENCIMENTO>: <LISTA_ANEXO>.' || CHR(10) || CHR(10) ||"
             " '<EMPRESA_RAZAO_SOCIAL> - CNPJ <EMPRESA_CNPJ>' || CHR(10) ||"
             " '<EMPRESA_ENDERECO> - <EMPRESA_CIDADE>/<EMPRESA_UF> - CEP <EMPRESA_CEP>')",
             // the customers' billing addresses serve as their financial ones
             "INSERT INTO ORLEX_VEN.ENTIDADE_EMAIL SELECT ORLEX_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL,"
             " E.ID_ENTIDADE, 'FI', E.E_MAIL FROM ORLEX_VEN.ENTIDADE E WHERE E.E_MAIL IS NOT NULL"
             " AND EXISTS (SELECT 1 FROM ORLEX_FIN.CLIENTE C WHERE C.ID_ENTIDADE = E.ID_ENTIDADE)",
         })
        connection.Execute(QString::fromUtf8(sql), {});
    // Company codes are taken to run from 1 to companies without gaps; a code with no parameter
    // row updates nothing.
    for (int company = 1; company <= companies; ++company)
        connection.Execute(QStringLiteral("UPDATE ORLEX_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 1,"
                                          " ID_AUTO_TEXTO = 1 WHERE CODIGO_EMPRESA = :E"),
                           {{QStringLiteral("E"), company}});
}

} // namespace orlex::suite
