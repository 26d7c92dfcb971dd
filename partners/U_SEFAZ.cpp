/*
 * Looks up a company's registration by document number and state, and lets the user choose between
 * the address registered there and the one its postal code gives. ConsultaNovoCNPJ opens the
 * window modally; the search button runs ConsultaCNPJ, which gets the answer from
 * ConsultaCadastroSefaz (cache first, then an HTTP request) and fills XMLCadastro from the blocks
 * LeRetornoCadastro finds. The postal code is then checked through _F_CEP, and confirming may
 * overwrite the address. XMLCadastro, _Documento and _Resultado are the state these steps share.
 */
#include "partners/U_SEFAZ.h"

#include "frame/U_Funcoes_String.h"
#include "partners/U_CEP.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Settings.h"
#include "platform/ui/Dialogs.h"

#include <QUrl>
#include <QUrlQuery>
#include <QXmlStreamReader>

ORLEX_HANDLERS(TF_SEFAZ, ORLEX_HANDLER(FormCreate), ORLEX_HANDLER(FormShow),
               ORLEX_HANDLER(FormDestroy), ORLEX_HANDLER(cxButton1Click),
               ORLEX_HANDLER(b_confirmarClick), ORLEX_HANDLER(cmbUFKeyPress))

TF_SEFAZ *F_SEFAZ = nullptr;

namespace orlex::partners {

namespace {
const QString NamespaceNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
}

// Reads the answer in one pass with a stack of open elements. Each infCad becomes a block whose
// leaf elements, those nested in ender included, land in one flat map by tag name. So an infCad
// holding IE and an ender with xLgr gives a block with the fields IE and xLgr and Endereco true.
// Unreadable XML gives nullopt, while readable XML without blocks gives an empty list.
std::optional<TRetornoCadastro> LeRetornoCadastro(const QString &xml)
{
    // One open element; the last entry of the stack is the innermost.
    struct TQuadro {
        QString Nome;
        bool Valido = false; // of the NF-e namespace or of none
        bool TemFilhos = false;
        QString Texto;
    };
    QXmlStreamReader leitor(xml);
    TRetornoCadastro r;
    // Flags instead of a test for empty text, so that a first element without content still counts
    // as the first.
    bool temStat = false, temMotivo = false;
    QList<TQuadro> pilha;
    std::optional<TRetornoCadastro::TBloco> bloco;
    while (!leitor.atEnd()) {
        const auto token = leitor.readNext();
        // A document type or an unresolved entity ends the reading at once, so no definitions from
        // the answer are ever applied.
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference)
            return std::nullopt;
        if (token == QXmlStreamReader::StartElement) {
            if (!pilha.isEmpty())
                pilha.last().TemFilhos = true;
            const QString ns = leitor.namespaceUri().toString();
            // Elements of a foreign namespace stay on the stack to keep the nesting right, but
            // their end is skipped and their text is not used.
            TQuadro q{leitor.name().toString(), ns.isEmpty() || ns == NamespaceNFe, false, {}};
            if (q.Valido && q.Nome == u"infCad" && !bloco)
                bloco.emplace();
            if (q.Valido && q.Nome == u"ender" && bloco)
                bloco->Endereco = true;
            pilha.append(q);
        } else if (token == QXmlStreamReader::Characters && !pilha.isEmpty()) {
            // Text can arrive in several tokens for one element, so it is appended.
            pilha.last().Texto += leitor.text();
        } else if (token == QXmlStreamReader::EndElement && !pilha.isEmpty()) {
            const TQuadro q = pilha.takeLast();
            if (!q.Valido)
                continue;
            if (q.Nome == u"infCad" && bloco) {
                r.Blocos.append(*bloco);
                bloco.reset();
            } else if (!q.TemFilhos) {
                // The first cStat counts wherever it stands, but xMotivo only outside a block;
                // within one it is just a field of that block.
                if (q.Nome == u"cStat" && !temStat) {
                    r.CStat = q.Texto;
                    temStat = true;
                } else if (q.Nome == u"xMotivo" && !temMotivo && !bloco) {
                    r.XMotivo = q.Texto;
                    temMotivo = true;
                }
                // The first value of a tag wins within a block; later repeats are ignored.
                if (bloco && !bloco->Campos.contains(q.Nome))
                    bloco->Campos.insert(q.Nome, q.Texto);
            }
        }
    }
    // Malformed or cut-off XML discards what was gathered, so a partial block is never returned.
    if (leitor.hasError())
        return std::nullopt;
    return r;
}

// Replaces character references still present in a value after the XML reader has resolved its
// own. For "A &amp; B" the "&" is at 2 and the ";" at 6, the name between them is "amp", and the
// result is "A & B". The output is not scanned again, so "&amp;lt;" becomes "&lt;" and not "<".
// Unknown or unfinished references are copied as they stand.
QString DecodificaEntidades(const QString &texto)
{
    static const std::pair<const char *, char16_t> nomes[] = {
        {"amp", u'&'}, {"lt", u'<'}, {"gt", u'>'}, {"quot", u'"'}, {"apos", u'\''}};
    QString saida;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto[i] == u'&') {
            // A reference ends at a ";" within ten characters of its "&": the search looks no
            // further, so a field of many "&" without one is read in time linear in its size.
            const qsizetype perto = QStringView(texto).mid(i, 11).indexOf(u';');
            const qsizetype fim = perto < 0 ? -1 : i + perto;
            if (fim > i + 1) {
                const QString nome = texto.mid(i + 1, fim - i - 1);
                bool ok = false;
                uint codigo = 0;
                if (nome.startsWith(u"#x") || nome.startsWith(u"#X"))
                    codigo = nome.mid(2).toUInt(&ok, 16);
                else if (nome.startsWith(u'#'))
                    codigo = nome.mid(1).toUInt(&ok, 10);
                // Zero and numbers beyond the last Unicode code point are not converted. Code
                // points above 0xFFFF become two QChars, which is why fromUcs4 is used here.
                if (ok && codigo > 0 && codigo <= 0x10FFFF) {
                    saida += QString::fromUcs4(reinterpret_cast<const char32_t *>(&codigo), 1);
                    i = fim;
                    continue;
                }
                bool achou = false;
                for (const auto &[n, c] : nomes)
                    if (nome == QLatin1String(n)) {
                        saida += QChar(c);
                        achou = true;
                    }
                if (achou) {
                    i = fim;
                    continue;
                }
            }
        }
        saida += texto[i];
    }
    return saida;
}

} // namespace orlex::partners

using namespace orlex::partners;

namespace {

// Puts the hyphen after the fifth digit, so "12345678" becomes "12345-678"; five characters or
// fewer come back unchanged.
QString CepComHifen(const QString &cep)
{
    return cep.isEmpty() || cep.size() < 6 ? cep : cep.left(5) + u'-' + cep.mid(5);
}

// What a registration block says of the company, besides its address.
void DadosDoBloco(const TRetornoCadastro::TBloco &b, TXMLCadastro &R)
{
    // A tag missing from the block yields an empty string, so a second block read into the same
    // record leaves nothing of the first in these fields.
    R.SituacaoCadastro = b.Campos.value(QStringLiteral("cSit"));
    R.Nome = DecodificaEntidades(b.Campos.value(QStringLiteral("xNome")));
    R.Fantasia = DecodificaEntidades(b.Campos.value(QStringLiteral("xFant")));
    R.CNPJ = b.Campos.value(QStringLiteral("CNPJ"));
    R.IE = b.Campos.value(QStringLiteral("IE"));
    R.UF = b.Campos.value(QStringLiteral("UF"));
    R.RegimeApuracao = b.Campos.value(QStringLiteral("xRegApur"));
    R.CNAE = b.Campos.value(QStringLiteral("CNAE"));
}

// Runs a query and returns the first column of its first row, or an invalid QVariant when there is
// no row, which toString turns into empty text. Parameters that are not strings are bound as
// floats.
QVariant Valor(const QString &sql, const QList<std::pair<QString, QVariant>> &params)
{
    TQuery q;
    q.SetDatabaseName(QStringLiteral("Data_Base"));
    q.SQL()->SetText(sql);
    for (const auto &[nome, valor] : params) {
        TParam *p = q.ParamByName(nome);
        p->SetDataType(valor.typeId() == QMetaType::QString ? ftString : ftFloat);
        p->SetValue(valor);
    }
    q.Open();
    return q.IsEmpty() ? QVariant() : q.Fields(0)->Value();
}

} // namespace

void TF_SEFAZ::FormCreate(TObject *)
{
    // The full height is kept before FormShow shortens the window, and the search button restores
    // it once there is a result.
    v_Height = Height();
    _F_CEP = TF_CEP::Create(Application);
}

void TF_SEFAZ::FormDestroy(TObject *)
{
    delete _F_CEP;
    _F_CEP = nullptr;
    // The global pointer is cleared only when it refers to this window, so another instance keeps
    // its own.
    if (F_SEFAZ == this)
        F_SEFAZ = nullptr;
}

void TF_SEFAZ::FormShow(TObject *)
{
    LTipoDocumento->SetCaption(NomeDocumento());
    edDocumento->SetText(_Documento);
    // Subtracting from the stored height, not the current one, keeps repeated shows from shrinking
    // the window further: with 400 and a panel of 150 it is 250 each time.
    SetHeight(v_Height - PnlResultado->Height());
    PnlResultado->SetVisible(false);
}

void TF_SEFAZ::Inicializa(double)
{
    const bool falha = XMLCadastro.FalhaComunicacao;
    XMLCadastro = TXMLCadastro{};
    XMLCadastro.FalhaComunicacao = falha;
    _Resultado = -1;
}

QString TF_SEFAZ::NomeDocumento() const
{
    switch (_TipoDocumento) {
    case tdIE:
        return QStringLiteral("IE");
    case tdCPF:
        return QStringLiteral("CPF");
    case tdCNPJ:
        break;
    }
    return QStringLiteral("CNPJ");
}

// Returns the text between the first opening and the first closing tag: "UF" in "<UF>PR</UF>"
// starts at 4, ends at 6 and gives "PR". An opening tag with attributes is not matched, and a
// missing tag or a closing one that comes first gives empty text.
QString TF_SEFAZ::GetValueTag(const QString &sTag, const QString &sXML)
{
    const QString abre = u'<' + sTag + u'>', fecha = QStringLiteral("</") + sTag + u'>';
    const qsizetype i = sXML.indexOf(abre), j = sXML.indexOf(fecha);
    if (i < 0 || j < 0)
        return {};
    const qsizetype inicio = i + abre.size();
    return j > inicio ? sXML.mid(inicio, j - inicio) : QString();
}

bool TF_SEFAZ::FindString(const QString &sSubString, const QString &sString)
{
    return sString.contains(sSubString, Qt::CaseSensitive);
}

// Pending messages are handled here so that the caption is painted before the next blocking step;
// other events of the application may run at this point too.
void TF_SEFAZ::Progresso(const QString &texto)
{
    LProgresso->SetCaption(texto);
    Application->ProcessMessages();
}

void TF_SEFAZ::EnderecoDoBloco(const TRetornoCadastro::TBloco &b, TXMLCadastro &R)
{
    const QString cpl = DecodificaEntidades(b.Campos.value(QStringLiteral("xCpl")));
    R.Endereco = DecodificaEntidades(b.Campos.value(QStringLiteral("xLgr")));
    if (!cpl.isEmpty())
        R.Endereco += QStringLiteral(", ") + cpl;
    R.Numero = b.Campos.value(QStringLiteral("nro"));
    R.Bairro = DecodificaEntidades(b.Campos.value(QStringLiteral("xBairro")));
    // Emptied first because the record may still hold the city of an earlier block.
    R.Cidade.clear();
    if (b.Campos.contains(QStringLiteral("xMun")))
        R.Cidade = DecodificaEntidades(b.Campos.value(QStringLiteral("xMun")));
    // A missing, empty or "-" city name is replaced by the one our own city table has for the
    // municipality code and state. The code goes in as a double so that Valor binds it as a
    // number.
    if ((R.Cidade.isEmpty() || R.Cidade == u"-") && b.Campos.contains(QStringLiteral("cMun")))
        R.Cidade =
            Valor(QStringLiteral("SELECT DESCRICAO FROM ORLEX_FIN.CIDADE"
                                 " WHERE CODIGO_MUNICIPIO_IBGE = :MUN AND UF = :UF"),
                  {{QStringLiteral("MUN"), b.Campos.value(QStringLiteral("cMun")).toDouble()},
                   {QStringLiteral("UF"), b.Campos.value(QStringLiteral("UF"))}})
                .toString();
}

// The lookup: the company's e-document parameters, the day's cache, the manager's answer.
void TF_SEFAZ::ConsultaCadastroSefaz(const QString &T, const QString &U, TXMLCadastro &R)
{
    R.FalhaComunicacao = false;
    TQuery parametros;
    parametros.SetDatabaseName(QStringLiteral("Data_Base"));
    parametros.SQL()->SetText(QStringLiteral(
        "select e.cgc cnpj, p.edoc_host, p.edoc_porta, p.edoc_grupo, p.edoc_usuario, p.edoc_senha,"
        " p.mensageiro, P.CAMINHO_CERTIFICADO as CaminhoCertificado, P.SENHA_CERTIFICADO as"
        " SenhaCertificado, E.UF, e.codigo_empresa\n"
        "  from ORLEX_NFE.PARAMETROS p\n"
        "  join ORLEX_FIS.EMPRESA e on e.codigo_empresa = p.codigo_empresa\n"
        " where e.codigo_empresa = orlex.pkg_orlex.get_empresa"));
    parametros.Open();
    // Without a parameter row there is no address to ask, so only the reason is returned; the
    // empty status makes ConsultaCNPJ report no result.
    if (parametros.IsEmpty()) {
        R.SituacaoCadastro.clear();
        R.SituacaoRetorno.clear();
        R.MotivoRetorno = QStringLiteral("Parametros NFE não configurado para a empresa");
        return;
    }
    auto campo = [&](const char *c) {
        return parametros.FieldByName(QLatin1String(c))->AsString();
    };
    const QString host = campo("EDOC_HOST").trimmed();
    const QString mensageiro = campo("MENSAGEIRO");
    // Credentials travel only over TLS: a host without a scheme is reached by https, and a
    // plain http address is used only where the installation allows it explicitly.
    const bool permiteHttp = SettingValue(QStringLiteral("edoc/permite_http")) == u"1";
    QString base;
    if (host.startsWith(QStringLiteral("http"), Qt::CaseInsensitive))
        base = host + u':' + campo("EDOC_PORTA");
    else
        base = (permiteHttp ? QStringLiteral("http://") : QStringLiteral("https://")) + host +
               u':' + campo("EDOC_PORTA");

    QString xml;
    {
        TQuery cache;
        cache.SetDatabaseName(QStringLiteral("Data_Base"));
        // Accepts answers up to 24 hours old for the same document and state.
        cache.SQL()->SetText(
            QStringLiteral("select xml from ORLEX.CACHE_CADASTRO where cnpj = :pCNPJ"
                           " and uf = :pUF and data >= (sysdate - 1)"));
        cache.ParamByName(QStringLiteral("pCNPJ"))->SetAsString(T);
        cache.ParamByName(QStringLiteral("pUF"))->SetAsString(U);
        cache.Open();
        for (; !cache.Eof(); cache.Next()) {
            const QString guardado = cache.Fields(0)->AsString();
            const auto lido = LeRetornoCadastro(guardado);
            // A stored text that cannot be read or has no status is passed over, and with no
            // usable row the request is made.
            if (lido && !lido->CStat.isEmpty()) {
                xml = guardado;
                break;
            }
        }
    }
    THttpHeaders cabecalhos;
    if (mensageiro == u"M") {
        cabecalhos.append(qMakePair(QByteArray("encode"), QByteArray("true")));
        cabecalhos.append(qMakePair(QByteArray("cnpj"), campo("CNPJ").toUtf8()));
        cabecalhos.append(qMakePair(QByteArray("grupo"), campo("EDOC_GRUPO").toUtf8()));
        cabecalhos.append(qMakePair(
            QByteArray("Authorization"),
            "Basic " + (campo("EDOC_USUARIO") + u':' + campo("EDOC_SENHA")).toUtf8().toBase64()));
    }
    try {
        if (xml.isEmpty()) {
            // Checked only when the cache gave nothing, so a cached answer is still used with this
            // setting.
            if (mensageiro == u"N")
                throw Exception(
                    QStringLiteral("Consulta pelo componente NF-e não disponível: use o "
                                   "gerenciador de e-documentos."));
            const QUrl endereco(base);
            // Catches a host stored with its own http scheme, which the address built above takes
            // over unchanged. The exception is turned into MotivoRetorno by the catch below.
            if (endereco.scheme().compare(QStringLiteral("http"), Qt::CaseInsensitive) == 0 &&
                !permiteHttp)
                throw Exception(
                    QStringLiteral("O gerenciador de e-documentos deve ser acessado por "
                                   "https."));
            QUrlQuery consulta;
            consulta.addQueryItem(QStringLiteral("grupo"), campo("EDOC_GRUPO"));
            consulta.addQueryItem(QStringLiteral("cnpj"), campo("CNPJ"));
            consulta.addQueryItem(QStringLiteral("CNPJConsCad"), T);
            consulta.addQueryItem(QStringLiteral("UF"), U);
            const QString url = base + QStringLiteral("/ManagerAPIWeb/nfe/conscad?") +
                                consulta.toString(QUrl::FullyEncoded);
            THttpSettings ajustes;
            ajustes.TimeoutMs = TempoLimiteMs;
            // The client is made on first use and kept for later lookups. A Transporte set from
            // outside takes its place for the request.
            if (!FClient)
                FClient = std::make_unique<THttpClient>();
            FClient->SetSettings(ajustes);
            THttpTransport *transporte = Transporte ? Transporte : FClient.get();
            const THttpResponse resposta = transporte->Get(url, cabecalhos);
            xml = QString::fromUtf8(resposta.Body);
            R.XML = xml;
            const auto lido = LeRetornoCadastro(xml);
            // Only a readable answer with a status is stored, so an error text is not repeated
            // from the cache. Answers over 4000 characters are not stored and are requested again
            // each time.
            if (xml.size() <= 4000 && lido && !lido->CStat.isEmpty()) {
                TQuery guarda;
                guarda.SetDatabaseName(QStringLiteral("Data_Base"));
                // Clears old rows of every company. At 15:00 on the 10th it deletes those up to
                // 00:00 on the 8th, while the lookup already ignores anything before 15:00 on the
                // 9th.
                guarda.SQL()->SetText(QStringLiteral(
                    "delete from ORLEX.CACHE_CADASTRO where data <= trunc(sysdate-2)"));
                guarda.ExecSQL();
                // The old row of this document and state goes first, so the new answer replaces
                // it.
                guarda.SQL()->SetText(QStringLiteral(
                    "delete from ORLEX.CACHE_CADASTRO where cnpj = :pCNPJ and uf = :pUF"));
                guarda.ParamByName(QStringLiteral("pCNPJ"))->SetAsString(T);
                guarda.ParamByName(QStringLiteral("pUF"))->SetAsString(U);
                guarda.ExecSQL();
                // The insert gives no value for data, so the table has to supply it for the lookup
                // above to find the row.
                guarda.SQL()->SetText(
                    QStringLiteral("insert into ORLEX.CACHE_CADASTRO (cnpj, uf, xml)"
                                   " values (:pCNPJ, :pUF, :pXML)"));
                guarda.ParamByName(QStringLiteral("pCNPJ"))->SetAsString(T);
                guarda.ParamByName(QStringLiteral("pUF"))->SetAsString(U);
                guarda.ParamByName(QStringLiteral("pXML"))->SetAsString(xml);
                guarda.ExecSQL();
            }
        }
        R.XML = xml;
        // The manager's failures name its exception as written; a company's name in any
        // other case is no failure.
        if (FindString(QStringLiteral("EXCEPTION"), xml) ||
            FindString(QStringLiteral("EspdManNFeException"), xml)) {
            R.SituacaoCadastro.clear();
            R.SituacaoRetorno.clear();
            QString motivo = xml;
            // The longer name must be removed first: taking out "EXCEPTION" without regard to case
            // would leave "EspdManNFe" behind. "EXCEPTION|EspdManNFeException;texto" ends as
            // "texto".
            for (const char *parte : {"EspdManNFeException", "EXCEPTION", "|", ";"})
                motivo.remove(QLatin1String(parte), Qt::CaseInsensitive);
            R.MotivoRetorno = motivo;
            return;
        }
        const auto lido = LeRetornoCadastro(xml);
        if (!lido)
            throw Exception(QStringLiteral("Retorno da consulta inválido."));
        R.SituacaoRetorno = lido->CStat;
        R.MotivoRetorno = lido->XMotivo;
        // Only the first block is copied here. When the answer holds several, ConsultaCNPJ reads
        // the XML again and chooses among them.
        if (!lido->Blocos.isEmpty()) {
            const auto &b = lido->Blocos.first();
            DadosDoBloco(b, R);
            EnderecoDoBloco(b, R);
            R.CEP = SomenteNumeros(b.Campos.value(QStringLiteral("CEP")));
        }
    } catch (const std::exception &e) {
        // Failures of the request, the cache update and the reading end here as a reason with an
        // empty status. Errors of the parameter and cache queries above the try go on to the
        // caller.
        R.SituacaoCadastro.clear();
        R.SituacaoRetorno.clear();
        R.MotivoRetorno = QString::fromUtf8(e.what());
    }
}

void TF_SEFAZ::MostraEnderecoRegistro(const TXMLCadastro &R)
{
    L_nome->SetCaption(R.Nome);
    R_endereco1->SetCaption(R.Endereco + u' ' + R.Numero + u' ' + R.Bairro + u' ' + R.Cidade +
                            u'-' + R.UF);
    L_cep->SetCaption(R.CEP);
}

// Runs one lookup and leaves the details in XMLCadastro. Status 111 takes the first block as it
// is, and 112 walks through all of them. A block with cSit "1" gives 0 and any other gives 1.
int TF_SEFAZ::ConsultaCNPJ(double CodigoEmpresa, const QString &CNPJ, const QString &UF)
{
    Progresso(QStringLiteral("Incializando variáveis de ambiente"));
    Inicializa(CodigoEmpresa);
    XMLCadastro.FalhaComunicacao = false;
    _TipoDocumento = tdCNPJ;
    _Documento = CNPJ;
    Progresso(QStringLiteral("Manager eDoc Consultando Sefaz"));
    TXMLCadastro R;
    try {
        ConsultaCadastroSefaz(CNPJ, UF, R);
        XMLCadastro.XML = R.XML;
        Progresso(QStringLiteral("Analisando retorno"));
        XMLCadastro.SituacaoRetorno = R.SituacaoRetorno;
        XMLCadastro.MotivoRetorno = R.MotivoRetorno;
        Progresso(QStringLiteral("Retorno: ") + R.SituacaoRetorno + QStringLiteral(" - ") +
                  R.MotivoRetorno);
    } catch (const std::exception &) {
        XMLCadastro.SituacaoRetorno.clear();
        Progresso(QStringLiteral("Conexão com eDoc falhou"));
    }
    // Stays -1 for any other status, an empty one included, and for 112 without a block.
    int resultado = -1;
    if (XMLCadastro.SituacaoRetorno == u"111") {
        const QString xml = XMLCadastro.XML, situacao = XMLCadastro.SituacaoRetorno,
                      motivo = XMLCadastro.MotivoRetorno;
        XMLCadastro = R;
        XMLCadastro.XML = xml;
        XMLCadastro.SituacaoRetorno = situacao;
        XMLCadastro.MotivoRetorno = motivo;
        XMLCadastro.CEP = CepComHifen(XMLCadastro.CEP);
        MostraEnderecoRegistro(XMLCadastro);
        resultado = XMLCadastro.SituacaoCadastro == u"1" ? 0 : 1;
    } else if (XMLCadastro.SituacaoRetorno == u"112") {
        // The state registration our own customer record has for this document, in digits only;
        // empty when the customer is not on file.
        const QString ieCliente =
            Valor(QStringLiteral("select orlex.so_numero(c.inscricao_estadual) inscricao_estadual"
                                 " from ORLEX_FIN.CLIENTE c where orlex.so_numero(c.cgc) ="
                                 " orlex.so_numero(:cnpj)"),
                  {{QStringLiteral("cnpj"), CNPJ}})
                .toString();
        const auto lido = LeRetornoCadastro(XMLCadastro.XML);
        if (lido)
            for (const auto &b : lido->Blocos) {
                DadosDoBloco(b, XMLCadastro);
                // Blocks without an address leave the address fields and the captions as they are.
                if (b.Endereco) {
                    EnderecoDoBloco(b, XMLCadastro);
                    XMLCadastro.CEP = CepComHifen(b.Campos.value(QStringLiteral("CEP")));
                    MostraEnderecoRegistro(XMLCadastro);
                }
                resultado = XMLCadastro.SituacaoCadastro == u"1" ? 0 : 1;
                // The walk stops at the customer's own registration, whatever its situation, or at
                // the first block with cSit "1". If the situations are "0", "1", "1" and no
                // registration matches, the second block is kept and the result is 0. When nothing
                // stops it, the last block stays.
                if ((!ieCliente.isEmpty() && XMLCadastro.IE == ieCliente) || resultado == 0)
                    break;
            }
    }
    if (R.FalhaComunicacao || XMLCadastro.FalhaComunicacao)
        resultado = 9;
    return resultado;
}

// The document must be set before ShowModal, because FormShow displays it and the search button
// reads it. The result is read after the window closes.
int TF_SEFAZ::ConsultaNovoCNPJ(double CodigoEmpresa, const QString &CNPJ)
{
    _CodigoEmpresa = CodigoEmpresa;
    _TipoDocumento = tdCNPJ;
    _Documento = CNPJ;
    _Resultado = -1;
    ShowModal();
    return _Resultado;
}

void TF_SEFAZ::cxButton1Click(TObject *)
{
    _Resultado = ConsultaCNPJ(_CodigoEmpresa, _Documento, cmbUF->Text());
    if (_Resultado == 0 || _Resultado == 1) {
        Progresso(QStringLiteral("Validando CEP..."));
        // Without a postal code this check is skipped and the result of the registration lookup
        // stands. A code that is not found gives 3, which still shows the registered address but
        // disables the second choice.
        if (!XMLCadastro.CEP.isEmpty()) {
            const int r = _F_CEP->Consulta(XMLCadastro.CEP);
            if (r == -1) {
                Progresso(QStringLiteral("CEP não encontrado!"));
                R_endereco2->SetEnabled(false);
                R_endereco2->SetCaption(QStringLiteral("CEP não encontrado!"));
                _Resultado = 3;
            } else if (r == 0) {
                Progresso(QStringLiteral("Escolha o endereço e clique em \"Confirmar\"."));
                const TDadosCEP &d = _F_CEP->Dados;
                R_endereco2->SetEnabled(true);
                R_endereco2->SetCaption(d.Endereco + u' ' + d.Bairro + u' ' + d.Municipio + u'-' +
                                        d.UF);
                _Resultado = 0;
            } else {
                Progresso(
                    QStringLiteral("Problema de comunicação com WebService CEP. Verifique sua "
                                   "conexão com a Internet e tente consultar novamente."));
                _Resultado = 9;
            }
        }
    }
    if (_Resultado == 0 || _Resultado == 1 || _Resultado == 3) {
        SetHeight(v_Height);
        PnlResultado->SetVisible(true);
        b_confirmar->SetEnabled(true);
        // The registered address is the preset choice, so confirming without a selection keeps it.
        R_endereco1->SetChecked(true);
        return;
    }
    // Reached when there is nothing to show. Yes keeps the window open for another state, and no
    // closes it as cancelled.
    if (MessageDlg(QStringLiteral("Deseja efetuar nova consulta?"), mtConfirmation, {mbYes, mbNo},
                   0) == mrYes) {
        if (cmbUF->CanFocus())
            cmbUF->SetFocus();
        return;
    }
    SetModalResult(mrCancel);
}

void TF_SEFAZ::b_confirmarClick(TObject *)
{
    if (R_endereco2->Checked()) {
        // The postal code itself is kept, as it is the one that led to this address. The number is
        // emptied so that it is not joined to a street taken from another source.
        const TDadosCEP &d = _F_CEP->Dados;
        XMLCadastro.Endereco = d.Endereco;
        XMLCadastro.Bairro = d.Bairro;
        XMLCadastro.Cidade = d.Municipio;
        XMLCadastro.UF = d.UF;
        XMLCadastro.Numero.clear();
    }
    SetModalResult(mrOk);
}

void TF_SEFAZ::cmbUFKeyPress(TObject *, QChar &Key)
{
    // A null key discards the typed character, so the state can only be picked from the list.
    Key = QChar();
}
