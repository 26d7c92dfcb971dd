/*
 * Stores one message template and the missing financial addresses, then points the settings of
 * companies 1 to `companies` at that template. The template goes in first, so the id 2 written
 * into PARAMETROS already has its row.
 */
#include "suite/demo/DemoEmailRepresentantes.h"

#include "platform/db/engine/Engine.h"

#include <QString>
#include <QVariant>

namespace orlex::suite {

void InsertRepresentativeEmailDemo(orlex::engine::Connection &connection, int companies)
{
    // The second statement builds each address from the representative's code, so code 1001 gives
    // a mailbox named agente1001. Representatives without a partner row, or whose partner already
    // has an 'FI' address, are passed over.
    for (const char *sql : {
             "INSERT INTO ORLEX.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, NOME, ASSUNTO,"
             " MENSAGEM) VALUES (2, 1, 'Inadimplência dos clientes do agente',"
             " 'Clientes em atraso - <RAZAO_SOCIAL_REPRESENTANTE>',"
             " 'Prezado(a) <RAZAO_SOCIAL_REPRESENTANTE>,' || CHR(10) || CHR(10) ||"
             " 'segue em anexo (<LISTA_ANEXO>) a relação dos títulos e cheques em atraso dos"
             " seus clientes, para o seu acompanhamento junto a eles.' || CHR(10) || CHR(10) ||"
             " 'Departamento de Cobrança')",
             "INSERT INTO ORLEX_VEN.ENTIDADE_EMAIL SELECT ORLEX_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL,"
             " R.ID_ENTIDADE, 'FI', 'agente' || R.CODIGO_REPRESENTANTE || '@orlex-demo.com.br'"
             " FROM ORLEX_FIN.REPRESENTANTE R WHERE R.ID_ENTIDADE IS NOT NULL"
             " AND EXISTS (SELECT 1 FROM ORLEX_VEN.ENTIDADE E WHERE E.ID_ENTIDADE = R.ID_ENTIDADE)"
             " AND NOT EXISTS (SELECT 1 FROM ORLEX_VEN.ENTIDADE_EMAIL EE"
             " WHERE EE.ID_ENTIDADE = R.ID_ENTIDADE AND EE.TIPO_MAIL = 'FI')",
         })
        connection.Execute(QString::fromUtf8(sql), {});
    // Company codes are taken to run from 1 without gaps; a count of 0 changes nothing.
    for (int company = 1; company <= companies; ++company)
        connection.Execute(QStringLiteral("UPDATE ORLEX_FIN.PARAMETROS SET"
                                          " ID_AUTO_TEXTO_INADIMPLENCIA = 2 WHERE CODIGO_EMPRESA = :E"),
                           {{QStringLiteral("E"), company}});
}

} // namespace orlex::suite
