#include "details.hpp"

#include <algorithm>

#include "files.hpp"
#include "server.hpp"
#include "strings.hpp"
#include "text.hpp"
#include "utf8.hpp"

namespace kvz {

std::string detailsQuery(std::string_view user, std::string_view id) {
  return Query().add("usuario", user).add("plugin", id).str();
}

std::optional<std::string> askDetails(const std::function<std::optional<std::string>()>& attempt) {
  std::optional<std::string> last;
  for (int i = 0; i < 3; ++i) {
    try {
      last = attempt();
    } catch (...) {
      return std::nullopt;
    }
    if (last && utf8::count(*last) > 2) return last;
  }
  return last;
}

std::string replyPicture(std::string_view value) {
  std::string name = strings::replaceAll(value, ",", "");
  return isSafeName(name) ? name : std::string();
}

std::string previewPath(std::string_view name) { return "/tmp/" + std::string(name); }

std::string previewCommand(std::string_view urlxml, std::string_view name) {
  std::string url = std::string(urlxml) + "capturas/" + quoteValue(name);
  std::string path = shellQuote(previewPath(name));
  return "wget -O " + path + " " + shellQuote(url) + " && chmod 755 " + path;
}

std::string previewRemoval(std::string_view path) { return "rm -f " + shellQuote(path); }

long long likesWidth(long long likes) { return likes > 0 ? std::min(likes, 300LL) : 0; }

std::string detailsText(const DetailsRow& row, const std::optional<Details>& reply, const Translate& tr) {
  auto labelled = [&](const char* label, const std::string& value) { return tr(label) + ": " + value + "\n"; };
  const std::string rule = std::string(91, '-') + "\n";
  std::string t;
  if (reply) t += labelled("Category", reply->categoria);
  t += labelled("Size of file", row.size);
  t += labelled("Upload Date", row.date);
  t += labelled("Number of Downloads", row.downloads);
  t += labelled("File name", row.file);
  if (reply) {
    if (!reply->version.empty()) t += labelled("Version", reply->version);
    t += labelled("Languages", tr(reply->idioma));
    t += tr("Compatibility") + " veltro: " + tr(reply->versionvel) + "\n";
    t += labelled("Models", reply->modelos);
    t += rule + reply->descripcion;
  } else {
    t += rule + tr("URL Request error. Check internet conection.") + "\n" +
         tr("It is also possible that the download server is down, or that we are performing maintenance tasks.");
  }
  return t;
}

}  // namespace kvz
