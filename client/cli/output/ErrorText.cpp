#include "client/cli/output/ErrorText.h"

#include <QStringList>
#include <QUrl>
#include <cerrno>
#include <cstring>

#include "client/store/StoreError.h"
#include "client/sync/local/LocalError.h"
#include "client/sync/local/PathNames.h"
#include "client/sync/report/Cancelled.h"
#include "client/sync/report/FolderMissing.h"
#include "client/wire/AnswerError.h"
#include "client/wire/HttpStatus.h"
#include "client/wire/Printable.h"
#include "client/wire/TransactionError.h"
#include "host/http/HttpException.h"

namespace ovsync {
namespace output {

using local::LocalError;
using sync::http::HttpException;
using wire::AnswerError;
using wire::AnswerSummary;
using wire::HttpStatus;
using wire::TransactionError;
using Cause = TransactionError::Cause;

namespace {

const char* KindOf(Cause cause) {
    switch (cause) {
        case Cause::NotTrusted:
        case Cause::WrongName:
        case Cause::Expired:
        case Cause::NoCertificates:
            return "certificate";
        case Cause::WrongAnswer:
        case Cause::CutOff:
            return "answer";
        case Cause::Silence:
        case Cause::Slowness:
            return "timeout";
        case Cause::Cancelled:
            return "stopped";
        default:
            return "unreachable";
    }
}

const char* KindOf(int status) {
    if (status == HttpStatus::Unauthorized) {
        return "login";
    }
    if (HttpStatus::IsRefusal(status)) {
        return "refused";
    }
    return status < HttpStatus::BadRequest ? "answer" : "unreachable";
}

/// A sentence about an answer that says more than its status does.
QString WithStatus(const QString& text, int status) {
    return text + QStringLiteral(" (status %1; \"ovsync -v\" shows what it said)").arg(status);
}

QString PathIn(const QUrl& url) {
    return url.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

QString FileFailure(const LocalError& error) {
    // The names of temporary files mean nothing to anybody else.
    const bool isTemporary = local::IsTemporaryName(local::NameOf(error.Path()));
    const QString path = isTemporary ? local::FolderOf(error.Path()) : error.Path();
    switch (error.Code()) {
        case ENOSPC:
        case EDQUOT:
            return QStringLiteral("the disk is full: %1").arg(path);
        case EACCES:
        case EPERM:
            return QStringLiteral("no permission for %1").arg(path);
        case EROFS:
            return QStringLiteral("the disk cannot be written: %1").arg(path);
        case EIO:
            return QStringLiteral("the disk failed at %1").arg(path);
        case EFBIG:
            return QStringLiteral("a file as large as this is not allowed in %1").arg(path);
        default:
            return isTemporary ? QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error.Code())))
                               : error.Message();
    }
}

}  // namespace

ErrorText ErrorText::Below(const QString& path) const {
    Context context = _context;
    if (path != QLatin1String(".")) {
        context.path += (context.path.isEmpty() ? QString() : QStringLiteral("/")) + path;
    }
    return ErrorText(context);
}

ErrorMessage ErrorText::Of(const std::exception_ptr& error) const {
    try {
        std::rethrow_exception(error);
    } catch (const report::FolderMissing& e) {
        return {"refused", e.Message(), QString(), e.StatusCode()};
    } catch (const HttpException& e) {
        return _OfAnswer(e);
    } catch (const TransactionError& e) {
        const QString& server = _context.server;
        const int status = e.Answer().status;
        QString text;
        switch (e.Why()) {
            case Cause::WrongAnswer:
                text = _WrongAnswer(e);
                break;
            case Cause::UnknownHost:
                text = QStringLiteral("there is no server %1, or its name cannot be looked up").arg(server);
                break;
            case Cause::UnknownProxy:
                text = QStringLiteral("there is no proxy of the name that the environment gives");
                break;
            case Cause::NoConnection:
                text = QStringLiteral("%1 cannot be reached").arg(server);
                break;
            case Cause::ConnectTimeout:
                text = QStringLiteral("%1 cannot be reached: no connection was made in time").arg(server);
                break;
            case Cause::WrongProtocol:
                text = QStringLiteral("what answers at %1 does not understand this kind of URL; is it http or https?")
                           .arg(server);
                break;
            case Cause::NotTrusted:
                text = QStringLiteral("the certificate of %1 is not trusted (--ca-file FILE trusts it)").arg(server);
                break;
            case Cause::WrongName:
                text = QStringLiteral("the certificate of %1 is for a server of another name").arg(server);
                break;
            case Cause::Expired:
                text = QStringLiteral("the certificate of %1 has expired").arg(server);
                break;
            case Cause::NoCertificates:
                text = QStringLiteral("the file of trusted certificates cannot be read: ") + e.Reason();
                break;
            case Cause::Silence:
                text = QStringLiteral("%1 was silent for too long (--silence-limit SECONDS waits longer)").arg(server);
                break;
            case Cause::Slowness:
                text = QStringLiteral("%1 sends too slowly (--silence-limit SECONDS waits longer)").arg(server);
                break;
            case Cause::CutOff:
                text = QStringLiteral("the answer of %1 was cut off").arg(server);
                break;
            case Cause::Cancelled:
                text = QStringLiteral("stopped");
                break;
            case Cause::Other:
                text = QStringLiteral("%1: %2").arg(server, e.Reason());
                break;
        }
        return {KindOf(e.Why()), text, e.Message(), status};
    } catch (const LocalError& e) {
        return {"file", FileFailure(e), e.Message()};
    } catch (const store::StoreError& e) {
        return {"records", e.Message()};
    } catch (const report::Cancelled& e) {
        return {"stopped", QString::fromUtf8(e.what())};
    } catch (const std::exception& e) {
        return {"failed", QString::fromUtf8(e.what())};
    }
}

ErrorMessage ErrorText::_OfAnswer(const HttpException& error) const {
    const int status = error.StatusCode();
    AnswerSummary answer;
    QString detail = error.Message();
    bool isWriting = _context.isWriting;
    if (const auto* const answered = dynamic_cast<const AnswerError*>(&error)) {
        answer = answered->Answer();
        isWriting = answered->IsOfWriting();
    } else if (_context.lastAnswer && _context.lastAnswer().status == status) {
        answer = _context.lastAnswer();
        detail += QStringLiteral(" The answer was ") + answer.Text();
    }
    answer.status = status;
    // An error of the client's own has the URL of what it is about.
    const QString text = _Refusal(answer, error.Url().isEmpty() ? _context.path : PathIn(error.Url()), isWriting);
    return {KindOf(status), text.isEmpty() ? error.Message() : text, detail, status};
}

QString ErrorText::_Refusal(const AnswerSummary& answer, const QString& path, bool isWriting) const {
    const int status = answer.status;
    const QString& server = _context.server;
    const QString place = _Place(path);
    if (HttpStatus::IsRedirection(status)) {
        return _Redirection(place, answer.location);
    }
    switch (status) {
        case HttpStatus::BadRequest:
            return WithStatus(QStringLiteral("%1 does not understand this, or does not allow such a name").arg(server),
                              status);
        case HttpStatus::Unauthorized:
            return _context.user.isEmpty()
                       ? QStringLiteral("%1 wants a user and a password (-u USER)").arg(server) +
                             (_context.loginProblem.isEmpty() ? QString()
                                                              : QStringLiteral("; ") + _context.loginProblem)
                       : QStringLiteral("the password for \"%1\" is wrong, or %2 does not know this user")
                             .arg(_context.user, server);
        case HttpStatus::Forbidden:
            if (path.split(QLatin1Char('/')).contains(QLatin1String(".DAV"))) {
                return QStringLiteral(
                           "%1 keeps folders of the name \".DAV\" to itself, as Apache does; --exclude .DAV "
                           "leaves yours out")
                    .arg(server);
            }
            return isWriting ? QStringLiteral("%1 does not accept writing here").arg(server)
                             : QStringLiteral("%1 does not let you read %2").arg(server, place) +
                                   (_context.user.isEmpty() ? QStringLiteral(" without a user (-u USER)") : QString());
        case HttpStatus::NotFound:
        case HttpStatus::Gone:
            return QStringLiteral("there is no %1 \"%2\" on %3").arg(_context.thing, path, server);
        case HttpStatus::MethodNotAllowed:
        case HttpStatus::NotImplemented:
            return isWriting ? QStringLiteral("%1 does not accept writing here").arg(server)
                             : QStringLiteral("%1 is not a WebDAV server, at least not at %2").arg(server, place);
        case HttpStatus::ProxyAuthenticationRequired:
            return QStringLiteral("the proxy wants a user and a password (http_proxy=http://USER:PASSWORD@PROXY)");
        case HttpStatus::Conflict:
            if (isWriting) {
                return QStringLiteral("the folder that this is to go into is missing on %1").arg(server);
            }
            break;
        case HttpStatus::LengthRequired:
            return WithStatus(
                QStringLiteral("%1 misses the length of what was sent, which ovsync tells; a proxy on the "
                               "way may have dropped it")
                    .arg(server),
                status);
        case HttpStatus::PreconditionFailed:
            if (isWriting) {
                return QStringLiteral("there is something at the target on %1, or it has just changed").arg(server);
            }
            break;
        case HttpStatus::PayloadTooLarge:
            return QStringLiteral("%1 does not take anything as large as this").arg(server);
        case HttpStatus::UriTooLong:
            return QStringLiteral("the path of %1 is too long for %2").arg(place, server);
        case HttpStatus::UnprocessableContent:
            return WithStatus(QStringLiteral("%1 understands this, but does not do it").arg(server), status);
        case HttpStatus::Locked:
            return (_context.hasTarget ? QStringLiteral("somebody has locked %1, or where it is to go, on %2")
                                       : QStringLiteral("somebody has locked %1 on %2"))
                .arg(place, server);
        case HttpStatus::FailedDependency:
            return QStringLiteral("something around %1 on %2 was refused: somebody may have locked the folder")
                .arg(place, server);
        case HttpStatus::TooManyRequests:
            return QStringLiteral("%1 was asked too often in a short time; try again later").arg(server);
        case HttpStatus::RequestHeaderFieldsTooLarge:
            return WithStatus(
                QStringLiteral("%1 finds what comes with each request too long, such as the path or the password")
                    .arg(server),
                status);
        case HttpStatus::UnavailableForLegalReasons:
            return WithStatus(QStringLiteral("%1 refuses this for legal reasons").arg(server), status);
        case HttpStatus::BadGateway:
            return QStringLiteral("%1 gets no proper answer from the server behind it; try again later").arg(server);
        case HttpStatus::ServiceUnavailable:
            return QStringLiteral("%1 is busy or down at the moment; try again later").arg(server);
        case HttpStatus::GatewayTimeout:
            return QStringLiteral("%1 gets no answer in time from the server behind it; try again later").arg(server);
        case HttpStatus::InsufficientStorage:
            return QStringLiteral("%1 has no room left; delete something there, or ask whoever runs it for more room")
                .arg(server);
        case HttpStatus::NetworkAuthenticationRequired:
            return QStringLiteral(
                "the network wants a login of its own before it lets anything through; open any web "
                "page in a browser");
        default:
            break;
    }
    if (status >= HttpStatus::InternalServerError) {
        return WithStatus(QStringLiteral("%1 failed").arg(server), status);
    }
    if (status >= HttpStatus::BadRequest) {
        return WithStatus(QStringLiteral("%1 refuses this").arg(server), status);
    }
    return status > 0 ? WithStatus(QStringLiteral("the answer of %1 cannot be used").arg(server), status) : QString();
}

QString ErrorText::_WrongAnswer(const TransactionError& error) const {
    const AnswerSummary& answer = error.Answer();
    const QString place = _Place(_context.path);
    if (HttpStatus::IsRedirection(answer.status)) {
        return _Redirection(place, answer.location);
    }
    if (answer.contentType.contains("html")) {
        return QStringLiteral("%1 is not a WebDAV server, at least not at %2: a web page came")
            .arg(_context.server, place);
    }
    return QStringLiteral("the answer of %1 cannot be used: %2").arg(_context.server, error.Reason());
}

QString ErrorText::_Redirection(const QString& place, const QByteArray& location) const {
    const QString target = location.isEmpty() ? QStringLiteral("somewhere else") : wire::Printable(location);
    return QStringLiteral("%1 redirects from %2 to %3, which ovsync does not follow")
        .arg(_context.server, place, target);
}

QString ErrorText::_Place(const QString& path) const {
    return path.isEmpty() ? QStringLiteral("its root") : QLatin1Char('"') + path + QLatin1Char('"');
}

}  // namespace output
}  // namespace ovsync
