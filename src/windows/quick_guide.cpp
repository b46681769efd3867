/*
 * Builds a fixed HTML help page from two tables of buttons and shows it in a dialog with a Close
 * button. Each table row is used twice: Rows writes its texts beside an image tag, and the
 * constructor paints its button and registers the image with the page's document. The two meet
 * only through the address "picture:" plus the row's name. The images are registered before the
 * HTML is set, so that the page finds them when it is laid out.
 */
#include "windows/quick_guide.h"

#include <QDialogButtonBox>
#include <QImage>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <iterator>

#include "windows/button_pictures.h"

namespace ants {

namespace {

// In logical pixels. It sets both the size written into the HTML and the size painted, so the
// pictures are not rescaled on the page.
constexpr int kPictureSize = 32;

// `title` and `text` go into the HTML unescaped, so a character such as > is written as an entity
// (&gt;) in the tables. `name` becomes part of an image address and must be unique across both
// tables, since they share one document and a second image under the same address would replace
// the first.
struct PictureRow {
  const char* name;
  ButtonPicture picture;
  const char* title;
  const char* text;
};

// The tool bar, left to right, then the tools of the palette.
const PictureRow kBarButtons[] = {
    {"start", ButtonPicture::Start, "New world (Ctrl+N)",
     "Makes a fresh terrain with one nest in the middle and food scattered round it. "
     "The world starts paused."},
    {"play", ButtonPicture::Play, "Play / Pause (Space)",
     "Lets time run, or stops it. While paused the tools still work; Step (.) runs a "
     "single tick."},
    {"zoomin", ButtonPicture::ZoomIn, "Zoom In (+)",
     "Looks closer at the centre of the view. The wheel over the view zooms too."},
    {"zoomout", ButtonPicture::ZoomOut, "Zoom Out (-)",
     "Looks from further away, down to a fifth of the normal size."},
    {"info", ButtonPicture::Info, "Info",
     "Shows or hides the panel on the right: the minimap of the whole world and the "
     "population. Press or drag on the minimap to move the view there."},
    {"odor", ButtonPicture::Odor, "Odor traces",
     "Shows the scent the ants leave: the traces that lead towards food and those "
     "that lead home to their nest."},
    {"ants", ButtonPicture::Ants, "Ants", "Shows or hides the ants themselves."},
};

const PictureRow kTools[] = {
    {"notool", ButtonPicture::NoTool, "No tool (0)", "Clicks on the view do nothing."},
    {"food", ButtonPicture::FoodTool, "Food (1)",
     "A click puts food on an empty cell. Hold the left button to make the food there "
     "grow, the right one to take it away."},
    {"brick", ButtonPicture::BrickTool, "Plaster brick (2)",
     "A click lays a brick on a cell or takes it away again. Drag with the left button "
     "to draw a wall, with the right one to erase it. Ants do not walk through walls."},
    {"removeants", ButtonPicture::RemoveAnts, "Remove ants (3)",
     "Takes the ants near the pointer off the terrain while the button is held."},
    {"nest", ButtonPicture::NestTool, "Nest (4)",
     "A click founds a new colony on a cell, in the ants' colour set in Tools &gt; "
     "Options, or removes the nest that is there."},
};

// Takes a pointer and a count so that one function serves both tables, whose lengths differ.
QString Rows(const PictureRow* rows, std::size_t count) {
  QString html = "<table cellspacing='6'>";
  for (std::size_t index = 0; index < count; ++index) {
    const PictureRow& row = rows[index];
    // Each arg() call fills the lowest marker left, at every place it occurs, so one size serves
    // width and height: the first row gives src='picture:start' width='32' height='32'. Title and
    // text are passed in a single call, so a percent marker inside the title would not be filled
    // with the text.
    html += QString(
                "<tr><td valign='top'><img src='picture:%1' width='%2' height='%2'></td>"
                "<td valign='top'><b>%3</b><br>%4</td></tr>")
                .arg(row.name)
                .arg(kPictureSize)
                .arg(row.title, row.text);
  }
  return html + "</table>";
}

QString PageText() {
  QString html =
      "<h2>Velloran Simulator in a minute</h2>"
      "<p>Ants live on a square terrain. Workers leave their nest, wander until they find "
      "food, carry it home and lay scent on the way, so that others find the food too and "
      "trails form. Food brought home becomes new workers.</p>"
      "<h3>Starting</h3>"
      "<p>Press the first button of the bar, or File &gt; New (Ctrl+N). The new world is "
      "paused: press Play (Space) to let the ants go. Tools &gt; Options sets the size of "
      "the next world and the ants of the next nests.</p>"
      "<h3>The buttons</h3>";
  html += Rows(kBarButtons, std::size(kBarButtons));
  html +=
      "<h3>The tools</h3>"
      "<p>The small \"v\" button opens the tool palette; the tool chosen there works "
      "with the mouse on the view. The keys 1, 2, 3, 4 and 0 choose a tool "
      "directly.</p>";
  html += Rows(kTools, std::size(kTools));
  html +=
      "<h3>The two green buttons</h3>"
      "<p>At the window's left edge: the upper one hides or shows the button bar, the lower "
      "one the info panel. Each turns red while its part is hidden.</p>"
      "<h3>Watching</h3>"
      "<p>View &gt; Speed runs up to eight ticks at a time. View &gt; Statistics draws the "
      "ants of each colony and the food over time.</p>";
  return html;
}

}  // namespace

// Walks the same tables as the page, so a new row appears here by itself. The "picture:" prefix is
// spelled out here, in Rows and in the constructor, and must stay the same in all three.
QStringList QuickGuidePictureNames() {
  QStringList names;
  for (const PictureRow& row : kBarButtons) names << QString("picture:%1").arg(row.name);
  for (const PictureRow& row : kTools) names << QString("picture:%1").arg(row.name);
  return names;
}

QuickGuide::QuickGuide(QWidget* parent) : QDialog(parent) {
  setObjectName("frmQuickGuide");
  setWindowTitle("Quick Guide");
  page_ = new QTextBrowser(this);
  page_->setObjectName("txtGuide");
  // Keeps the browser from following a link and replacing the guide with another page.
  page_->setOpenLinks(false);
  // Read once, at construction; the pictures are painted for this ratio and then kept as images.
  const double ratio = devicePixelRatioF();
  QTextDocument* document = page_->document();
  const auto addPictures = [&](const PictureRow* rows, std::size_t count) {
    for (std::size_t index = 0; index < count; ++index) {
      // The size is in logical pixels and the ratio is passed separately: at a ratio of 2, a
      // picture 32 units wide can carry 64 device pixels and stays sharp.
      const QImage image = PaintButtonPicture(rows[index].picture, kPictureSize, ratio)
                               .pixmap(QSize(kPictureSize, kPictureSize), ratio)
                               .toImage();
      // The document looks an image up by its whole address, so this string must equal the src
      // that Rows writes.
      document->addResource(QTextDocument::ImageResource,
                            QUrl(QString("picture:%1").arg(rows[index].name)), image);
    }
  };
  addPictures(kBarButtons, std::size(kBarButtons));
  addPictures(kTools, std::size(kTools));
  page_->setHtml(PageText());

  // Close has the reject role, so the button box reports it as `rejected`, not `accepted`. The
  // widgets and the layout are children of the dialog and are deleted with it.
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(page_);
  layout->addWidget(buttons);
  resize(560, 620);
}

}  // namespace ants
