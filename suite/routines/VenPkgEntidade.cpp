/*
 * Turns document texts into digits, masked numbers or a check-digit verdict, and makes partners
 * out of pending pre-registrations, all as routines that SQL can call. The document routines share
 * one path: the digit filter runs first, then either a mask is filled or the check digits are
 * computed again and compared. They never touch the connection. The pre-registration procedure
 * works through the connection alone: it checks the status, draws a key, then writes the partner,
 * its link and the pre-registration under that key.
 */
#include "suite/routines/VenPkgEntidade.h"

#include "platform/rtl/SysUtils.h"
#include "suite/routines/RoutineSupport.h"

namespace orlex::suite {

using orlex::engine::Connection;
using orlex::engine::FieldKind;

namespace {

// Keeps only ASCII 0 to 9. QChar::isDigit would also let through digits of other scripts, which
// the subtraction of '0' in DigitoModulo11 would turn into wrong values.
QString Digitos(const QString &texto)
{
    QString digitos;
    for (QChar c : texto)
        if (c >= u'0' && c <= u'9')
            digitos += c;
    return digitos;
}

// Modulo 11 over the digits, weights 2 to 9 from the right: 0 for a rest below 2.
QChar DigitoModulo11(const QString &digitos)
{
    int soma = 0, peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        soma += (digitos[i].unicode() - u'0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    // For 112223330001 the weighted sum is 102, the rest 3 and the digit 11 - 3 = 8. Rests 0 and 1
    // would give 11 and 10, which do not fit one digit, so they become 0.
    const int resto = soma % 11;
    return QChar(u'0' + (resto < 2 ? 0 : 11 - resto));
}

// The second digit is taken over the twelve digits plus the first, so the order matters:
// 112223330001 gives 8, then 1122233300018 has sum 120, rest 10 and digit 1, together "81".
QString CnpjDigitosVerificadores(const QString &dozeDigitos)
{
    const QChar primeiro = DigitoModulo11(dozeDigitos);
    return QString(primeiro) + DigitoModulo11(dozeDigitos + primeiro);
}

bool CnpjDigitosValidos(const QString &digitos)
{
    if (digitos.size() != 14)
        return false;
    // DigitoModulo11 takes each character for a digit without looking, so anything else has to be
    // turned away before it.
    for (QChar c : digitos)
        if (c < u'0' || c > u'9')
            return false;
    return CnpjDigitosVerificadores(digitos.left(12)) == digitos.right(2);
}

QVariant SoNumero(Connection &, QVector<QVariant> &args)
{
    if (args.value(0).isNull())
        return {};
    return Digitos(args.value(0).toString());
}

// The mask must hold exactly tamanho nines, because each one takes the next digit with no other
// bound on d. 11222333000181 becomes 11.222.333/0001-81. Only the length is tested; a number with
// wrong check digits is formatted too.
QVariant Formata(const QVector<QVariant> &args, qsizetype tamanho, const QString &mascara)
{
    if (args.value(0).isNull())
        return {};
    const QString texto = args.value(0).toString();
    const QString digitos = Digitos(texto);
    if (digitos.size() != tamanho)
        return texto;
    QString saida;
    qsizetype d = 0;
    for (QChar m : mascara)
        saida += m == u'9' ? digitos[d++] : m;
    return saida;
}

// NULL needs no case of its own: it becomes an empty text, fails the length test and gives "N".
QVariant Cnpj(Connection &, QVector<QVariant> &args)
{
    return CnpjDigitosValidos(Digitos(args.value(0).toString())) ? QStringLiteral("S")
                                                                 : QStringLiteral("N");
}

QVariant EfetivarPreCadastroCliente(Connection &connection, QVector<QVariant> &args)
{
    const QString nome = QStringLiteral("ORLEX_VEN.PKG_ENTIDADE.EFETIVAR_PRE_CADASTRO_CLIENTE");
    const double id = NumberArgument(args.value(0), nome);
    // NVL counts a row without a status as pending, so a NULL result can only mean that no row was
    // found. The two errors below rely on this.
    const QVariant situacao =
        SelectValue(connection,
                    QStringLiteral("SELECT NVL(SITUACAO, 'P') FROM ORLEX_VEN.ENTIDADE_PRE_CADASTRO"
                                   " WHERE ID_ENTIDADE_PRE_CADASTRO = :ID"),
                    {{QStringLiteral("ID"), id}});
    // The id is a double; the 'f' format with no decimals prints 1234567 in full, where the
    // default format would print 1.23457e+06.
    if (situacao.isNull())
        throw EDatabaseError(
            QStringLiteral("ORA-20001: Pré cadastro %1 não encontrado.").arg(id, 0, 'f', 0), 20001);
    if (situacao.toString() != u"P")
        throw EDatabaseError(
            QStringLiteral("ORA-20001: Pré cadastro %1 não está pendente.").arg(id, 0, 'f', 0),
            20001);
    // Drawn before the inserts because the partner row, its link and the pre-registration all
    // carry this same number.
    const double entidade =
        SelectValue(connection, QStringLiteral("SELECT ORLEX_VEN.SQ_ENTIDADE.NEXTVAL FROM DUAL"))
            .toDouble();
    const RoutineParams chaves{{QStringLiteral("ID"), id}, {QStringLiteral("ENT"), entidade}};
    connection.Execute(
        QStringLiteral(
            "INSERT INTO ORLEX_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA,"
            " ENDERECO, NUMERO, COMPLEMENTO_ENDERECO, BAIRRO, CIDADE, CEP, UF, ID_PAIS, E_MAIL,"
            " CAIXA_POSTAL, FONE, FAX, CELULAR, CONTATO, TIPO_ENTIDADE, CPF_CNPJ, RG_INSCRICAO,"
            " INSCRICAO_MUNICIPAL, DATA_NASCIMENTO, OBSERVACAO, APROVACAO, DATA_CADASTRO,"
            " USUARIO, ATIVA)"
            " SELECT :ENT, :ENT, RAZAO_SOCIAL, FANTASIA, ENDERECO, ENDERECO_NUMERO,"
            " ENDERECO_COMPLEMENTO, ENDERECO_BAIRRO, CIDADE, CEP, UF, ID_PAIS, E_MAIL,"
            " CAIXA_POSTAL, FONE, FAX, CELULAR, CONTATO, NVL(TIPO_ENTIDADE, 'J'), CPF_CNPJ,"
            " RG_INSCRICAO, INSCRICAO_MUNICIPAL, DATA_NASCIMENTO, OBSERVACAO, 'S',"
            " TRUNC(SYSDATE), USER, 1"
            " FROM ORLEX_VEN.ENTIDADE_PRE_CADASTRO WHERE ID_ENTIDADE_PRE_CADASTRO = :ID"),
        chaves);
    // As an INSERT from a SELECT, this adds no link and raises no error when no entity type has
    // code 1.
    connection.Execute(QStringLiteral("INSERT INTO ORLEX_VEN.RELACIONAMENTO_ENTIDADE"
                                      " (ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE, ID_TIPO_ENTIDADE)"
                                      " SELECT ORLEX_VEN.SQ_RELACIONAMENTO_ENTIDADE.NEXTVAL, :ENT,"
                                      " ID_TIPO_ENTIDADE FROM ORLEX_VEN.TIPO_ENTIDADE"
                                      " WHERE CODIGO_TIPO_ENTIDADE = 1"),
                       {{QStringLiteral("ENT"), entidade}});
    // Status 'E' is what makes a second call for the same id stop at the pending check above
    // instead of creating another partner.
    connection.Execute(QStringLiteral("UPDATE ORLEX_VEN.ENTIDADE_PRE_CADASTRO"
                                      "   SET ID_ENTIDADE = :ENT, SITUACAO = 'E',"
                                      "       DATA_EFETIVACAO = SYSDATE,"
                                      "       USUARIO_CRIACAO_EFETIVA = USER"
                                      " WHERE ID_ENTIDADE_PRE_CADASTRO = :ID"),
                       chaves);
    return {};
}

} // namespace

void RegisterVenPkgEntidade(orlex::engine::RoutineRegistry &registry)
{
    registry.Register(
        MakeRoutine("ORLEX.SO_NUMERO", true, {"TEXTO"}, 1, FieldKind::String, SoNumero));
    registry.Register(MakeRoutine("ORLEX.FORMATA_CNPJ", true, {"CNPJ"}, 1, FieldKind::String,
                                  [](Connection &, QVector<QVariant> &args) {
                                      // The size 14 and the nines of the mask (2+3+3+4+2) have to
                                      // change together; the CPF below pairs 11 with 3+3+3+2.
                                      return Formata(args, 14,
                                                     QStringLiteral("99.999.999/9999-99"));
                                  }));
    registry.Register(MakeRoutine("ORLEX.FORMATA_CPF", true, {"CPF"}, 1, FieldKind::String,
                                  [](Connection &, QVector<QVariant> &args) {
                                      return Formata(args, 11, QStringLiteral("999.999.999-99"));
                                  }));
    registry.Register(MakeRoutine("ORLEX_MAT.CNPJ", true, {"CNPJ"}, 1, FieldKind::String, Cnpj));
    registry.Register(MakeRoutine("ORLEX_VEN.PKG_ENTIDADE.EFETIVAR_PRE_CADASTRO_CLIENTE", false,
                                  {"P_ID_ENTIDADE_PRE_CADASTRO"}, 1, FieldKind::Unknown,
                                  EfetivarPreCadastroCliente));
}

} // namespace orlex::suite
