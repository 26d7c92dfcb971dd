/*
 * Judges whether an entity row may be saved and works out how its legal form shapes the window.
 * ChecaPost runs the numbered checks of a post: it hands each phone number to ValidaTelefone and
 * reaches the document check through a callback in its input. ValidaDocumento settles a natural
 * person's number with CpfValido and CpfDigitosIguais, and a company's with a callback. No state
 * is kept between calls: what the rules need comes in the input structures, and the answer goes
 * back as a value for the window to act on.
 */
#include "partners/RegrasEntidade.h"

#include "frame/U_Funcoes.h"
#include "frame/U_Funcoes_String.h"

namespace orlex::partners {

namespace {

// Gives the next check digit for the digits passed, so one function serves both: nine digits get
// weights 10 down to 2, ten digits 11 down to 2. For 111444777 the sum is 162, the remainder 8 and
// the digit 3; for 1114447773 the sum is 204, the remainder 6 and the digit 5, which makes
// 111.444.777-35 a valid number.
int DigitoCpf(const QString &digitos)
{
    int soma = 0;
    const int n = int(digitos.size());
    for (int i = 0; i < n; ++i)
        soma += digitos[i].digitValue() * (n + 1 - i);
    const int resto = soma % 11;
    // A remainder of 0 or 1 would give 11 or 10, which is no single digit, so both become 0.
    return resto < 2 ? 0 : 11 - resto;
}

// Null and empty text come out alike here. A check that must tell them apart, such as the CEP one,
// has to read the QVariant itself.
QString Texto(const QVariant &valor)
{
    return valor.isNull() ? QString() : valor.toString();
}

// Nothing is trimmed, so a value made of spaces counts as filled.
bool Vazio(const QVariant &valor)
{
    return valor.isNull() || valor.toString().isEmpty();
}

TMensagem Erro(const QString &texto)
{
    return {texto, mtError, QString()};
}

} // namespace

bool CpfValido(const QString &texto)
{
    const QString digitos = SomenteNumeros(texto);
    // Besides refusing other lengths, this keeps the reads of positions 9 and 10 below within the
    // text.
    if (digitos.size() != 11)
        return false;
    const int d1 = DigitoCpf(digitos.left(9));
    // The second digit is worked out over the nine digits plus the computed first one, not the
    // typed one. A wrong typed tenth digit is still caught by its own comparison.
    const int d2 = DigitoCpf(digitos.left(9) + QString::number(d1));
    return digitos[9].digitValue() == d1 && digitos[10].digitValue() == d2;
}

// Needed because such numbers satisfy the modulo: in 111.111.111-11 the sums are 54 and 65, both
// leave 10, and both check digits come out as 1.
bool CpfDigitosIguais(const QString &texto)
{
    const QString digitos = SomenteNumeros(texto);
    // The length is tested first, so the first digit is not read from an empty text.
    return digitos.size() == 11 && digitos.count(digitos[0]) == 11;
}

// Two questions decide the layout: the legal form, and whether the company is in Brazil. What is
// not assigned here keeps the default of TLayoutFormaJuridica, so a change to those defaults
// changes the layout of the forms other than "J".
TLayoutFormaJuridica LayoutFormaJuridica(const QString &forma, const TConfigDocumentos &config)
{
    TLayoutFormaJuridica l;
    const bool juridica = forma == u"J", fisica = forma == u"F";
    // Whatever is neither "J" nor "F" counts as foreign, an empty form included.
    const bool exterior = !juridica && !fisica;
    // A company's layout is 22 units taller than the default, 123 against 101, and the two
    // registration tops move down by the same 22, from 308 to 330 and from 306 to 328. Change the
    // three together.
    if (juridica) {
        l.AlturaDadosAdicionais = 123;
        l.TopoRotuloCadastro = 330;
        l.TopoCadastro = 328;
        l.PainelJuridica = true;
    }
    l.PesquisaDocumento = !(juridica && config.Brasil);
    // A foreign form gets no mask at all.
    if (juridica)
        l.MascaraDocumento = config.Brasil ? config.MascaraCnpj : config.MascaraExteriorJuridica;
    else if (fisica)
        l.MascaraDocumento = config.Brasil ? config.MascaraCpf : config.MascaraExteriorFisica;
    // Only a null designation falls back to the Brazilian word; one that is empty but not null is
    // shown as it is.
    if (juridica)
        l.RotuloDocumento = config.Brasil || config.NomenclaturaJuridica.isNull()
                                ? QStringLiteral("CNPJ")
                                : config.NomenclaturaJuridica;
    else if (fisica)
        l.RotuloDocumento = config.Brasil || config.NomenclaturaFisica.isNull()
                                ? QStringLiteral("CPF")
                                : config.NomenclaturaFisica;
    else
        l.RotuloDocumento = QStringLiteral("NºDocumento");
    l.RotuloNome =
        juridica && config.Brasil ? QStringLiteral("Razão Social") : QStringLiteral("Nome");
    l.RotuloInscricaoMunicipal =
        config.Brasil && !exterior ? QStringLiteral("Inscr. Municipal") : QStringLiteral("NIF");
    l.CidadeUfEditaveis = exterior;
    // Wider than the city rule above: for a company outside Brazil the country stays open for "J"
    // and "F" too.
    l.PaisEditavel = exterior || !config.Brasil;
    l.LinhaRG = fisica;
    l.CepEditavel = !exterior;
    return l;
}

// The result starts as accepted and without a message, so every plain return of it lets the
// document through. When the temporary control is in use, an invalid number is still accepted, but
// with a message, the focus and the temporary mark; otherwise it is refused.
TResultadoDocumento ValidaDocumento(const TEntradaDocumento &e)
{
    TResultadoDocumento r;
    if (!e.ValidarCnpjCpf || e.DocumentoTemporario || e.Forma == u"E" || !e.Brasil)
        return r;
    if (e.Forma == u"J") {
        // The all-nines number is compared in its masked form and is turned down before the
        // callback is asked. A callback that is not set makes every CNPJ invalid.
        const bool valido =
            e.Texto != u"99.999.999/9999-99" && e.CnpjValido && e.CnpjValido(e.Texto);
        if (valido)
            return r;
        r.Mensagem = TMensagem{QStringLiteral("CNPJ inválido! "), mtInformation, QString()};
        // Aceito stays true on this path; the caller learns of the problem from the message and
        // the mark.
        if (e.UsaControleTemporario) {
            r.FocaDocumento = true;
            r.MarcaTemporario = true;
            return r;
        }
        r.Aceito = false;
        return r;
    }
    // A natural person: the check digits of the text's digits, the same digits the save's
    // duplicate check compares.
    const bool valido = CpfValido(e.Texto);
    if (valido && !CpfDigitosIguais(e.Texto))
        return r;
    r.Mensagem = Erro(QStringLiteral("CPF inválido !"));
    // Reached with valid check digits only when all digits are equal, since other valid numbers
    // have returned above.
    if (valido) {
        // Eleven equal digits pass the check digits but are no CPF: refused, and not marked
        // temporary, so that the next post checks the document again.
        r.Aceito = false;
        r.FocaDocumento = true;
        return r;
    }
    if (e.UsaControleTemporario) {
        r.FocaDocumento = true;
        r.MarcaTemporario = true;
        return r;
    }
    r.Aceito = false;
    return r;
}

std::optional<TMensagem> ValidaTelefone(int tipo, const QString &numero, const QString &campo,
                                        bool utilizaTelemarketing)
{
    const QString palavra = campo == u"F"   ? QStringLiteral("FAX")
                            : campo == u"C" ? QStringLiteral("Celular")
                                            : QStringLiteral("Telefone");
    // Counts characters, not digits, so punctuation helps to reach 8. It also guarantees a first
    // character for the repetition test below.
    if (numero.size() < 8)
        return TMensagem{QStringLiteral("Campo %1, obrigatório ter no mínimo 8 dígitos!")
                             .arg(tipo == 0 ? palavra : QStringLiteral("Telefone")),
                         mtWarning, QString()};
    if (tipo == 1 && !utilizaTelemarketing)
        return std::nullopt;
    // Counts the first character wherever it stands, not only in a run: 99989999 has seven nines
    // and passes, 999899999 has eight and is refused.
    if (numero.count(numero[0]) >= 8)
        return TMensagem{QStringLiteral("Número de %1 Inválido!").arg(palavra), mtWarning,
                         QString()};
    return std::nullopt;
}

// The numbers fix both the order and which message wins when several fields are wrong. A caller
// with a step of its own between checks splits the range, for example 1 to 8 and then 10 to 12;
// numbers without a test here are passed over.
std::optional<TFalhaPost> ChecaPost(const TEntradaPost &e, int de, int ate)
{
    auto em = [&](int n) { return n >= de && n <= ate; };
    auto falha = [](int n, TMensagem m, TFoco foco) {
        return std::optional<TFalhaPost>(TFalhaPost{n, std::move(m), foco, false});
    };
    if (em(1) && e.ObrigatoriedadeTelefone && !e.UtilizaTelemarketing && Vazio(e.Fone))
        return falha(
            1, Erro(QStringLiteral("É necessário informar o Telefone, por favor verifique! ")),
            TFoco::Telefone);
    // Empty numbers are skipped, since only check 1 can require one. The first faulty number in
    // the order phone, fax, mobile answers and takes the focus.
    if (em(2) && !e.UtilizaTelemarketing) {
        const std::pair<const QVariant *, TFoco> campos[] = {
            {&e.Fone, TFoco::Telefone}, {&e.Fax, TFoco::Fax}, {&e.Celular, TFoco::Celular}};
        const char *const letras[] = {"T", "F", "C"};
        for (int i = 0; i < 3; ++i) {
            const QString numero = Texto(*campos[i].first);
            if (numero.isEmpty())
                continue;
            if (auto m = ValidaTelefone(0, numero, QLatin1String(letras[i]), false))
                return falha(2, *m, campos[i].second);
        }
    }
    // A new row needs a CEP that is neither null nor empty. An existing row may keep a null one,
    // but not an empty text.
    if (em(3) && ((e.Novo && e.Cep.isNull()) || (!e.Cep.isNull() && e.Cep.toString().isEmpty())))
        return falha(3, Erro(QStringLiteral("O Campo CEP não pode ser nulo! ")), TFoco::Cep);
    // Dots and spaces are taken out before counting: "R. 1" leaves two characters and is refused,
    // "R. 12" leaves three and passes.
    if (em(4)) {
        QString endereco = Texto(e.Endereco);
        endereco.remove(u'.').remove(u' ');
        if (endereco.size() < 3)
            return falha(4,
                         Erro(QStringLiteral("O campo endereço deve conter mais que três "
                                             "caracteres, diferentes de pontos e espaços! ")),
                         TFoco::Endereco);
    }
    if (em(5) && Vazio(e.Numero))
        return falha(5, Erro(QStringLiteral("O Campo Número não pode ser nulo! ")), TFoco::Numero);
    if (em(6) && Vazio(e.Bairro))
        return falha(6, Erro(QStringLiteral("O Campo Bairro não pode ser nulo! ")), TFoco::Bairro);
    if (em(7) && Vazio(e.Cidade))
        return falha(7, Erro(QStringLiteral("O Campo Cidade não pode ser nulo! ")), TFoco::Cidade);
    if (em(8) && Vazio(e.RgInscricao))
        return falha(8,
                     TMensagem{QStringLiteral("O campo \"RG/Inscr. Est.\" não pode ser nulo."),
                               mtWarning, QStringLiteral("Mensagem")},
                     TFoco::Nenhum);
    // Without a callback the check is skipped. An accepted result is dropped here, so its message,
    // focus and mark are known only to the callback that produced it.
    if (em(10) && e.Documento) {
        const TResultadoDocumento d = e.Documento();
        if (!d.Aceito) {
            auto f = falha(10, d.Mensagem.value_or(TMensagem{}), TFoco::Documento);
            f->MarcaTemporario = d.MarcaTemporario;
            return f;
        }
    }
    // Only the answer 1 refuses; any other result of ValidaInscricaoEstadual lets the row go on.
    if (em(11) && e.Forma == u"J" && e.Brasil && e.ValidarInscricaoEstadual &&
        ValidaInscricaoEstadual(Texto(e.RgInscricao), Texto(e.Uf)) == 1)
        return falha(11, Erro(QStringLiteral("A Inscrição Estadual não é válida !")),
                     TFoco::Nenhum);
    // When check 7 is in the same range it has already stopped a missing city, which leaves the
    // missing state to be caught here.
    if (em(12) && e.AprovacaoLimiteCredito && (Vazio(e.Cidade) || Vazio(e.Uf)))
        return falha(12, Erro(QStringLiteral("É necessário informar a Cidade !")), TFoco::Nenhum);
    // Trimmed, unlike the fields tested with Vazio, so an RG of spaces is refused.
    if (em(14) && e.Forma == u"F" && Texto(e.NumeroRg).trimmed().isEmpty())
        return falha(14,
                     Erro(QStringLiteral("Para Pessoa Física, é necessário preencher o campo RG! "
                                         "Por favor, verifique! ")),
                     TFoco::Nenhum);
    if (em(15) && !ValidaEmail(Texto(e.EMail)))
        return falha(15,
                     Erro(QStringLiteral("Atenção! Este email é inválido! Por favor verifique!")),
                     TFoco::Nenhum);
    // The date is tested first, so the lookup runs only for a row without one. An unset callback
    // skips the check.
    if (em(16) && e.DataNascimento.isNull() && e.ProprietarioTerceiro && e.ProprietarioTerceiro())
        return falha(16, Erro(QStringLiteral("É Necessário Informar a Data de Nascimento! ")),
                     TFoco::DataNascimento);
    if (em(19) && e.FaltaEmailFaturamento && e.FaltaEmailFaturamento())
        return falha(19,
                     Erro(QStringLiteral("É necessário informar ao menos um Email do tipo "
                                         "Faturamento na Aba Email para esta Entidade!")),
                     TFoco::Nenhum);
    return std::nullopt;
}

} // namespace orlex::partners
