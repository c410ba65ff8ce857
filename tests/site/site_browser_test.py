#!/usr/bin/env python3
"""The HTML site of a program of three files in headless Chromium: every link
of every page leads to an existing anchor, a click on a call lands on the
procedure's header line, the call graph's nodes lead to the procedures, the
filter box filters; every page passes tidy. The same program grown to
100,000 lines: the filter, the jump to the graph, pages on a phone's screen,
callers two clicks from a header. The diagnostics' marks, the notes' toggle
and the diagnostics page. Then the command's folder rules and its DOT
output. A screenshot of index.html is saved in the work folder.

Usage: site_browser_test.py CLI GENERATOR FIXTURE_FOLDER WORK_FOLDER [SCREENSHOT]
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from urllib.parse import unquote, urlparse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

CLI, GENERATOR, FIXTURE, WORK = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
SCREENSHOT = sys.argv[5] if len(sys.argv) > 5 else os.path.join(WORK, "site.png")
SITE = os.path.join(WORK, "site")
HEADER = re.compile(r"^\s*\d+\s*(sub|function|cfunction|csub)\s+(\S+?)(\(|\s|$)", re.I)


def run_cli(*arguments, env=None):
    return subprocess.run([CLI, *arguments], capture_output=True, text=True, timeout=120, env=env)


def make_site():
    shutil.rmtree(SITE, ignore_errors=True)
    result = run_cli("--format", "html", "--follow-includes", "-o", SITE, os.path.join(FIXTURE, "main.bas"))
    assert result.returncode == 0, result.stderr
    return result


def start_browser(profile, scripts=True):
    options = webdriver.ChromeOptions()
    if not scripts:
        options.add_experimental_option("prefs", {"profile.managed_default_content_settings.javascript": 2})
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--window-size=1280,1100",
                     "--user-data-dir=" + profile):
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.set_page_load_timeout(60)
    driver.set_script_timeout(30)
    return driver


LINKS_AND_IDS = """
const ids = Array.from(document.querySelectorAll('[id]'), e => e.id);
const links = Array.from(document.querySelectorAll('a'), a =>
    a.getAttribute('href') || a.getAttributeNS('http://www.w3.org/1999/xlink', 'href')).filter(h => h !== null);
return [ids, links];
"""


class BrowserCase(unittest.TestCase):
    """A site made once for the class, and one browser that opens its pages."""

    site = SITE

    @classmethod
    def make(cls):
        make_site()

    @classmethod
    def setUpClass(cls):
        cls.make()
        cls.profile = tempfile.mkdtemp(prefix="zp-chromium-", dir=WORK)
        cls.driver = start_browser(cls.profile)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        shutil.rmtree(cls.profile, ignore_errors=True)

    def open(self, page, fragment=""):
        self.driver.get("file://" + os.path.join(self.site, page) + fragment)

    def console_errors(self):
        return [entry["message"] for entry in self.driver.get_log("browser") if entry["level"] == "SEVERE"]

    def type_filter(self, text):
        box = self.driver.find_element(By.ID, "filter")
        box.send_keys(text)
        WebDriverWait(self.driver, 30).until(lambda d: d.find_element(By.ID, "filter-count").text.endswith("shown"))
        return box

    def result_rows(self):
        return [r for r in self.driver.find_elements(By.CSS_SELECTOR, "#results tbody tr") if r.is_displayed()]


class Site(BrowserCase):

    def pages(self):
        return sorted(name for name in os.listdir(SITE) if name.endswith(".html"))

    def test_pages_and_their_files(self):
        pages = self.pages()
        self.assertEqual([p for p in pages if not p.startswith("callgraph-")],
                         ["calls.html", "diagnostics.html", "index.html", "source-display.inc.html",
                          "source-main.bas.html", "source-sensors.inc.html", "symbols.html"])
        # A graph of its own for each procedure with calls: not for FastRead nor the font.
        self.assertEqual(len([p for p in pages if p.startswith("callgraph-")]), 8)
        self.assertEqual(sorted(n for n in os.listdir(SITE) if not n.endswith(".html") and not n.endswith(".svg")),
                         [".zarnetplus-site", "search-1.js", "site.css", "site.js"])
        self.assertEqual(sorted(n[:-4] for n in os.listdir(SITE) if n.endswith(".svg")),
                         sorted(["index-graph"] + [p[:-5] for p in pages if p.startswith("callgraph-")]))

    def test_every_page_passes_tidy(self):
        for page in self.pages():
            result = subprocess.run(["tidy", "-errors", "-q", os.path.join(SITE, page)],
                                    capture_output=True, text=True, timeout=60)
            errors = [line for line in result.stderr.splitlines() if " - Error:" in line]
            self.assertEqual(errors, [], page)
            self.assertLess(result.returncode, 2, page + ": " + result.stderr[:2000])

    def test_every_link_resolves_to_an_anchor(self):
        ids, links = {}, {}
        for page in self.pages():
            self.open(page)
            ids[page], links[page] = self.driver.execute_script(LINKS_AND_IDS)
        checked = 0
        for page, hrefs in links.items():
            for href in hrefs:
                url = urlparse(href)
                self.assertEqual(url.scheme, "", page + ": " + href)  # nothing leaves the site
                target = unquote(url.path) or page
                if target.endswith(".svg"):  # a drawing as a file of its own
                    self.assertTrue(os.path.isfile(os.path.join(SITE, target)), page + ": " + href)
                    continue
                self.assertIn(target, ids, page + ": " + href)
                if url.fragment:
                    self.assertIn(url.fragment.removesuffix("+notes"), ids[target], page + ": " + href)
                checked += 1
        self.assertGreater(checked, 200)

    def test_a_click_on_a_call_lands_on_the_header_line(self):
        self.open("source-main.bas.html")
        # Line 9 calls ReadTemp, whose header is in sensors.inc.
        call = self.driver.find_element(By.CSS_SELECTOR, "#L9 a.procedure")
        self.assertEqual(call.text, "ReadTemp")
        call.click()
        WebDriverWait(self.driver, 10).until(lambda d: "source-sensors.inc.html" in d.current_url)
        fragment = urlparse(self.driver.current_url).fragment
        line = self.driver.find_element(By.ID, fragment)
        self.assertRegex(line.text, r"^\s*2\s*Function ReadTemp\(channel\)")
        # The line is in view, below the navigation bar that stays at the top.
        top, nav_bottom, height = self.driver.execute_script(
            "return [document.getElementById(arguments[0]).getBoundingClientRect().top,"
            " document.querySelector('nav').getBoundingClientRect().bottom, window.innerHeight]", fragment)
        self.assertTrue(nav_bottom <= top < height, (nav_bottom, top, height))
        # Within one file too: the call of Odd in Even leads to Odd's header.
        self.open("source-main.bas.html")
        self.driver.find_element(By.CSS_SELECTOR, "#L27 a.procedure[href$='#L30']").click()
        WebDriverWait(self.driver, 10).until(lambda d: d.current_url.endswith("#L30"))
        self.assertIn("Function Odd(n)", self.driver.find_element(By.ID, "L30").text)

    def test_a_value_in_a_declaration_leads_to_the_global(self):
        self.open("source-main.bas.html")
        # Line 16 is "Local k = target": k is Prepare's own, target the global of line 4.
        self.driver.find_element(By.CSS_SELECTOR, "#L16 a.local.def")
        self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, "#L16 a.global[href$='#L4']").text, "target")

    def test_graph_nodes_lead_to_the_procedures(self):
        self.open("index.html")
        nodes = self.driver.execute_script("""
            return Array.from(document.querySelectorAll('#graph svg g.node'), g => {
                const a = g.querySelector('a');
                return [g.querySelector('title').textContent, g.querySelector('text').textContent,
                        a ? a.getAttributeNS('http://www.w3.org/1999/xlink', 'href') : null];
            });""")
        names = sorted(text for _, text, _ in nodes)
        self.assertEqual(names, sorted(["(main program)", "#8", "Adc2Celsius", "Even", "FastRead", "Heater",
                                        "Odd", "Prepare", "ReadTemp", "ShowTitle", "ShowValue"]))
        for _, name, href in nodes:
            if name == "(main program)":
                self.assertIsNone(href)
                continue
            page, fragment = href.split("#")
            self.open(page, "#" + fragment)
            line = self.driver.find_element(By.ID, fragment).text
            if name == "#8":
                self.assertIn("DefineFont #8", line)
            else:
                match = HEADER.match(line)
                self.assertIsNotNone(match, line)
                self.assertEqual(match.group(2), name)
        # A click on a drawn node follows its link.
        self.open("index.html")
        self.driver.execute_script("""
            const node = Array.from(document.querySelectorAll('#graph svg g.node'))
                .find(g => g.querySelector('text').textContent === 'Heater');
            node.querySelector('a').dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true}));""")
        WebDriverWait(self.driver, 10).until(lambda d: d.current_url.endswith("source-main.bas.html#L21"))

    def test_the_filter_shows_its_first_result_in_view(self):
        self.open("index.html")
        self.type_filter("SHOW")
        rows = self.result_rows()
        names = [r.find_elements(By.TAG_NAME, "td")[0].text for r in rows]
        self.assertEqual(sorted(names), ["ShowTitle", "ShowValue"])
        self.assertEqual(self.driver.find_element(By.ID, "filter-count").text, "2 shown")
        top, bottom, height = self.driver.execute_script(
            "const r = document.querySelector('#results tbody tr').getBoundingClientRect();"
            "return [r.top, r.bottom, window.innerHeight];")
        self.assertTrue(0 <= top and bottom <= height, (top, bottom, height))
        # The results stand above the tables, and go when the filter is emptied.
        self.assertTrue(self.driver.execute_script(
            "return document.getElementById('results').getBoundingClientRect().bottom <="
            " document.getElementById('procedures').getBoundingClientRect().top;"))
        box = self.driver.find_element(By.ID, "filter")
        box.send_keys("\b" * 4)
        WebDriverWait(self.driver, 10).until(lambda d: not d.find_element(By.ID, "results").is_displayed())
        self.assertEqual(self.driver.find_element(By.ID, "filter-count").text, "")
        # Names of every kind are found, each with its declaration.
        self.type_filter("n")
        cells = {r.find_elements(By.TAG_NAME, "td")[0].text: [c.text for c in r.find_elements(By.TAG_NAME, "td")]
                 for r in self.result_rows()}
        self.assertEqual(cells["channel"][1:4], ["parameter", "ReadTemp", "lib/sensors.inc:2"])
        self.assertEqual(cells["Even"][1:4], ["function", "Global", "main.bas:26"])
        titles = {a.text: a.get_attribute("title") for a in
                  self.driver.find_elements(By.CSS_SELECTOR, "#results tbody tr td:first-child a")}
        self.assertEqual(titles["channel"], "parameter of ReadTemp, declared at lib/sensors.inc:2")
        self.assertEqual(titles["Even"], "function, declared at main.bas:26")

    def test_back_and_links_restore_the_filter(self):
        self.open("index.html")
        self.type_filter("read")
        self.assertTrue(self.driver.current_url.endswith("index.html#filter=read"), self.driver.current_url)
        link = next(r.find_element(By.TAG_NAME, "a") for r in self.result_rows()
                    if r.find_element(By.TAG_NAME, "a").text == "ReadTemp")
        link.click()
        WebDriverWait(self.driver, 10).until(lambda d: "source-sensors.inc.html#L2" in d.current_url)
        self.driver.back()
        WebDriverWait(self.driver, 10).until(lambda d: d.current_url.endswith("index.html#filter=read"))
        WebDriverWait(self.driver, 10).until(lambda d: d.find_element(By.ID, "filter-count").text.endswith("shown"))
        self.assertEqual(self.driver.find_element(By.ID, "filter").get_attribute("value"), "read")
        self.assertIn("ReadTemp", [r.find_element(By.TAG_NAME, "a").text for r in self.result_rows()])
        # A link with the fragment opens the names page filtered.
        self.open("symbols.html", "#filter=" + "caption%24")
        WebDriverWait(self.driver, 10).until(lambda d: d.find_element(By.ID, "filter-count").text == "1 shown")
        self.assertEqual(self.driver.find_element(By.ID, "filter").get_attribute("value"), "caption$")

    def test_the_skip_link_comes_first_and_narrow_windows_fit(self):
        self.open("index.html")
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "meta[name=viewport]")), 1)
        body = self.driver.find_element(By.TAG_NAME, "body")
        body.send_keys(Keys.TAB)
        skip = self.driver.switch_to.active_element
        self.assertEqual(skip.text, "Skip to the filter")
        skip.send_keys(Keys.ENTER)
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "filter")
        self.driver.switch_to.active_element.send_keys("odd")
        WebDriverWait(self.driver, 10).until(lambda d: d.find_element(By.ID, "filter-count").text == "1 shown")
        try:
            self.driver.set_window_size(420, 900)
            for page in ("index.html", "symbols.html", "source-main.bas.html"):
                self.open(page)
                wide, inner = self.driver.execute_script(
                    "return [document.documentElement.scrollWidth, window.innerWidth];")
                self.assertLessEqual(wide, inner, page)
        finally:
            self.driver.set_window_size(1280, 1100)

    def test_pan_and_zoom_change_the_view_box(self):
        self.open("index.html")
        view = lambda: [float(v) for v in self.driver.execute_script(
            "return document.querySelector('#graph svg').getAttribute('viewBox');").split()]
        full = view()
        frame = self.driver.find_element(By.CSS_SELECTOR, "#graph .graph")
        # The whole drawing fits the box at first.
        fits = self.driver.execute_script("""
            const f = arguments[0].getBoundingClientRect(), g = arguments[0].querySelector('svg > g').getBoundingClientRect();
            return [g.left >= f.left - 1, g.right <= f.right + 1, g.top >= f.top - 1, g.bottom <= f.bottom + 1];""", frame)
        self.assertEqual(fits, [True] * 4)
        self.driver.execute_script("""
            const r = arguments[0].getBoundingClientRect();
            arguments[0].dispatchEvent(new WheelEvent('wheel', {deltaY: -100, clientX: r.left + r.width / 2,
                                                                clientY: r.top + r.height / 2, bubbles: true, cancelable: true}));""",
                                   frame)
        zoomed = view()
        self.assertLess(zoomed[2], full[2])
        self.assertLess(zoomed[3], full[3])
        ActionChains(self.driver).move_to_element(frame).click_and_hold().move_by_offset(-120, -60).release().perform()
        panned = view()
        self.assertEqual(panned[2:], zoomed[2:])
        self.assertGreater(panned[0], zoomed[0])
        self.assertGreater(panned[1], zoomed[1])
        self.driver.find_element(By.CSS_SELECTOR, ".graph-tools button[data-zoom=out]").click()
        self.assertGreater(view()[2], panned[2])
        self.driver.find_element(By.CSS_SELECTOR, ".graph-tools button[data-zoom=fit]").click()
        self.assertEqual(view(), full)
        # Two fingers moving apart zoom in around the point between them.
        self.driver.execute_script("""
            const f = arguments[0], r = f.getBoundingClientRect(), y = r.top + r.height / 2, x = r.left + r.width / 2;
            const touch = (type, id, dx) => f.dispatchEvent(new PointerEvent(type, {pointerId: id, pointerType: 'touch',
                isPrimary: id === 1, clientX: x + dx, clientY: y, button: 0, bubbles: true, cancelable: true}));
            touch('pointerdown', 1, -20); touch('pointerdown', 2, 20);
            touch('pointermove', 1, -60); touch('pointermove', 2, 60);
            touch('pointerup', 1, -60); touch('pointerup', 2, 60);""", frame)
        pinched = view()
        self.assertLess(pinched[2], full[2] / 2)
        self.assertAlmostEqual(pinched[0] + pinched[2] / 2, full[0] + full[2] / 2, delta=full[2] / 20)
        # One cluster per file.
        clusters = self.driver.execute_script(
            "return Array.from(document.querySelectorAll('#graph svg g.cluster text'), t => t.textContent);")
        self.assertEqual(sorted(clusters), ["lib/display.inc", "lib/sensors.inc", "main.bas"])

    def test_names_have_tooltips_and_pages_list_their_definitions(self):
        self.open("source-main.bas.html")
        title = lambda css: self.driver.find_element(By.CSS_SELECTOR, css).get_attribute("title")
        self.assertEqual(title("#L9 a.procedure"), "function, declared at lib/sensors.inc:2")
        self.assertEqual(title("#L9 a.undeclared"), "undeclared in the main program")
        self.assertEqual(title("#L11 a.global"), "global, declared at main.bas:4")
        self.assertEqual(title("#L17 a.local"), "local in Prepare, declared at main.bas:16")
        definitions = self.driver.execute_script("""
            return Array.from(document.querySelectorAll('dl.defs dt'), dt =>
                [dt.textContent, Array.from(dt.nextElementSibling.querySelectorAll('a'), a => a.textContent)]);""")
        self.assertEqual(definitions, [["Procedures", ["Prepare", "Heater", "Even", "Odd"]],
                                       ["Globals", ["target", "readings", "TITLE$"]]])
        self.open("source-display.inc.html")
        self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, "dl.defs dt:nth-of-type(2)").text, "Fonts")
        # The titles and file lists name the files from the main file's folder.
        self.open("index.html")
        self.assertEqual(self.driver.title, "Cross-reference of main.bas")
        self.assertNotIn(FIXTURE, self.driver.page_source)

    def test_screenshot_of_the_index_shows_the_graph(self):
        self.open("index.html")
        size = self.driver.execute_script(
            "const r = document.querySelector('#graph svg').getBoundingClientRect(); return [r.width, r.height];")
        self.assertGreater(size[0], 100)
        self.assertGreater(size[1], 100)
        self.driver.execute_script("document.getElementById('filter').scrollIntoView();")
        self.assertTrue(self.driver.save_screenshot(SCREENSHOT))
        self.assertGreater(os.path.getsize(SCREENSHOT), 10000)


def links_resolve(test, folder):
    """Every href of every page of the folder leads to a page and an id there."""
    pages = {}
    for name in os.listdir(folder):
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            pages[name] = f.read() if name.endswith(".html") else ""
    ids = {name: set(re.findall(r' id="([^"]*)"', text)) for name, text in pages.items()}
    checked = 0
    for name, text in pages.items():
        for href in re.findall(r' (?:xlink:)?href="([^"]*)"', text):
            target, _, fragment = href.partition("#")
            target = target or name
            test.assertIn(target, ids, name + ": " + href)
            if fragment:
                test.assertIn(fragment.removesuffix("+notes"), ids[target], name + ": " + href)
            checked += 1
    return pages, checked


def big_program(folder):
    """main.bas: 2,500 globals and 5,000 more lines; a.inc, b.inc, c.inc: 40 subs each, calling round the files."""
    files = {"main.bas": ['#Include "a.inc"', '#Include "b.inc"', '#Include "c.inc"']}
    files["main.bas"] += ["Dim g%d" % k for k in range(2500)]
    files["main.bas"] += ["g%d = g%d + 1 ' %s" % (k % 2500, k % 7, "-" * 30) for k in range(5000)]
    files["main.bas"] += ["A0"]
    for own, other in (("a", "b"), ("b", "c"), ("c", "a")):
        lines = []
        for k in range(40):
            lines += ["Sub %s%d" % (own.upper(), k), "  %s%d" % (other.upper(), (k + (own == "c")) % 40), "End Sub"]
        files[own + ".inc"] = lines
    for name, lines in files.items():
        with open(os.path.join(folder, name), "w") as f:
            f.write("\n".join(lines) + "\n")
    return os.path.join(folder, "main.bas")


class WithoutScripts(BrowserCase):
    """The fixture's site in a browser that runs no scripts."""

    @classmethod
    def setUpClass(cls):
        cls.make()
        cls.profile = tempfile.mkdtemp(prefix="zp-chromium-", dir=WORK)
        cls.driver = start_browser(cls.profile, scripts=False)

    def test_the_filter_says_it_needs_scripts_and_graphs_link_their_files(self):
        self.open("index.html")
        self.assertFalse(self.driver.find_element(By.ID, "filter").is_displayed())
        self.assertIn("needs JavaScript", self.driver.find_element(By.CSS_SELECTOR, "main").text)
        self.driver.find_element(By.LINK_TEXT, "The drawing as an SVG file").click()
        WebDriverWait(self.driver, 10).until(lambda d: d.current_url.endswith("index-graph.svg"))
        self.assertEqual(self.driver.execute_script("return document.documentElement.localName"), "svg")
        self.assertGreater(len(self.driver.find_elements(By.CSS_SELECTOR, "g.node")), 5)


class BigSite(BrowserCase):
    """A program of 120 procedures in four files, with more names than a page holds."""

    @classmethod
    def make(cls):
        cls.folder = tempfile.mkdtemp(prefix="zp-big-", dir=WORK)
        cls.site = os.path.join(cls.folder, "site")
        result = run_cli("--format", "html", "--follow-includes", "-o", cls.site, big_program(cls.folder))
        assert result.returncode == 0, result.stderr

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def test_the_index_draws_the_files_and_each_file_its_procedures(self):
        self.open("index.html")
        nodes = self.driver.execute_script("""
            return Array.from(document.querySelectorAll('#graph svg g.node'), g =>
                [g.querySelector('text').textContent,
                 g.querySelector('a').getAttributeNS('http://www.w3.org/1999/xlink', 'href')]);""")
        self.assertEqual(sorted(nodes), [["a.inc", "graph-a.inc.html"], ["b.inc", "graph-b.inc.html"],
                                         ["c.inc", "graph-c.inc.html"], ["main.bas", "graph-main.bas.html"]])
        self.driver.execute_script("""
            const node = Array.from(document.querySelectorAll('#graph svg g.node'))
                .find(g => g.querySelector('text').textContent === 'b.inc');
            node.querySelector('a').dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true}));""")
        WebDriverWait(self.driver, 10).until(lambda d: d.current_url.endswith("graph-b.inc.html"))
        drawn = self.driver.execute_script("""
            return [Array.from(document.querySelectorAll('.graph svg g.node text'), t => t.textContent),
                    Array.from(document.querySelectorAll('.graph svg g.cluster text'), t => t.textContent)];""")
        names, clusters = drawn
        self.assertEqual(len([n for n in names if n.startswith("B")]), 40)
        self.assertIn("A7", names)  # a caller in another file
        self.assertEqual(sorted(clusters), ["a.inc", "b.inc", "c.inc"])

    def test_the_filter_finds_names_on_every_page(self):
        self.open("index.html")
        box = self.driver.find_element(By.ID, "filter")
        box.send_keys("g999")
        count = self.driver.find_element(By.ID, "filter-count")
        WebDriverWait(self.driver, 10).until(lambda d: count.text.endswith("shown"))
        self.assertEqual(count.text, "1 shown")
        row = self.driver.find_element(By.CSS_SELECTOR, "#results tbody tr")
        self.assertEqual(row.find_elements(By.TAG_NAME, "td")[3].text, "main.bas:1003")
        row.find_element(By.LINK_TEXT, "references").click()
        WebDriverWait(self.driver, 10).until(lambda d: "symbols-2.html#S" in d.current_url)
        target = self.driver.find_element(By.ID, urlparse(self.driver.current_url).fragment)
        self.assertTrue(target.text.startswith("g999 global"), target.text)

    def test_every_page_keeps_to_the_limits_and_its_links_resolve(self):
        names = os.listdir(self.site)
        for name in ("symbols-2.html", "globals-2.html", "xref-2.html", "source-main.bas-2.html"):
            self.assertIn(name, names)
        for name in names:
            self.assertLess(os.path.getsize(os.path.join(self.site, name)), 5_000_000, name)
        pages, checked = links_resolve(self, self.site)
        for name, text in pages.items():
            self.assertLessEqual(text.count("<tr id=\"S"), 2000, name)
            self.assertLessEqual(text.count("<span id=\"L"), 5000, name)
        self.assertGreater(checked, 20000)
        for page in ("index.html", "symbols-2.html", "xref-2.html", "source-main.bas-2.html", "graph-a.inc.html"):
            result = subprocess.run(["tidy", "-errors", "-q", os.path.join(self.site, page)],
                                    capture_output=True, text=True, timeout=60)
            self.assertEqual([l for l in result.stderr.splitlines() if " - Error:" in l], [], page)


def grown_program(folder, lines=100_000):
    """The fixture grown to `lines` lines: its files, a generated program of 60,000 lines
    (lib/grown.inc) and copies of the fixture's own procedures under new names
    (lib/copies.inc), called from the main program; more names than a call may take
    as arguments fill the first part of the search index."""
    shutil.copytree(FIXTURE, folder, dirs_exist_ok=True)
    with open(os.path.join(folder, "main.bas")) as f:
        main = f.read().splitlines()
    main[3:3] = ['#Include "lib/grown.inc"', '#Include "lib/copies.inc"']
    with open(os.path.join(folder, "lib", "grown.inc"), "w") as out:
        subprocess.run([GENERATOR, "60000", "7"], stdout=out, check=True, timeout=60)
    fixture_lines = sum(len(open(os.path.join(folder, "lib", name)).read().splitlines())
                        for name in ("sensors.inc", "display.inc", "grown.inc")) + len(main)
    copy = ["Sub Prepare{k}", "  Local j = target", "  For j = 0 To 10: readings(j) = ReadTemp{k}(j): Next j",
            "  ShowTitle{k} TITLE$", "End Sub", "Function ReadTemp{k}(channel)",
            "  ReadTemp{k} = Adc2Celsius{k}(Pin(channel))", "End Function", "Function Adc2Celsius{k}(raw)",
            "  Adc2Celsius{k} = (raw - 0.5) * 100", "End Function", "Sub ShowValue{k}(v)",
            "  Print Str$(v, 3, 1);", "End Sub", "Sub ShowTitle{k}(caption$)", "  Print caption$",
            "  ShowValue{k} 0", "End Sub"]
    copies, k = [], 0
    while fixture_lines + len(copies) + k + len(copy) + 1 <= lines:
        copies += [line.format(k=k) for line in copy]
        k += 1
    calls = ["Prepare%d" % n for n in range(k)]
    copies += ["' fill"] * (lines - fixture_lines - len(copies) - len(calls))
    with open(os.path.join(folder, "lib", "copies.inc"), "w") as f:
        f.write("\n".join(copies) + "\n")
    with open(os.path.join(folder, "main.bas"), "w") as f:
        f.write("\n".join(main[:8] + calls + main[8:]) + "\n")
    return os.path.join(folder, "main.bas")


# Every element that shows on a page of a phone lies within the screen, but
# for the lines of a source, which scroll in their own box.
FITS_THE_SCREEN = """
const width = window.innerWidth, wide = [];
if (document.documentElement.scrollWidth > width) wide.push('page ' + document.documentElement.scrollWidth);
for (const e of document.querySelectorAll('body *')) {
    if (e.closest('pre.src') || e.closest('.graph')) continue;
    const r = e.getBoundingClientRect();
    if (r.width > 0 && r.right > width + 1) wide.push(e.tagName + '.' + e.className + ' ' + Math.round(r.right));
}
return wide.slice(0, 5);
"""


class GrownSite(BrowserCase):
    """The fixture grown to 100,000 lines, as a reader meets it."""

    @classmethod
    def make(cls):
        cls.folder = tempfile.mkdtemp(prefix="zp-grown-", dir=WORK)
        cls.site = os.path.join(cls.folder, "site")
        result = run_cli("--format", "html", "--follow-includes", "-o", cls.site, grown_program(cls.folder))
        assert result.returncode == 0, result.stderr

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def test_the_filter_finds_a_procedure_with_its_kind_and_callers(self):
        with open(os.path.join(self.site, "search-1.js")) as f:
            part = f.read()
        # More numbers in one part than a call takes as arguments.
        self.assertGreater(part[part.index("data:["):].count(","), 130_000)
        self.open("index.html")
        self.console_errors()
        self.type_filter("readtemp")
        rows = self.result_rows()
        self.assertEqual(self.driver.find_element(By.ID, "filter-count").text, "the first 200 of %d shown"
                         % len(re.findall(r'"ReadTemp\d*"', part)))
        # The exact match first, then the names that start with the text.
        cells = [td.text for td in rows[0].find_elements(By.TAG_NAME, "td")]
        self.assertEqual(cells[:4], ["ReadTemp", "function", "Global", "lib/sensors.inc:2"])
        self.assertTrue(all(r.find_element(By.TAG_NAME, "a").text.startswith("ReadTemp") for r in rows))
        self.driver.find_element(By.CSS_SELECTOR, "#filter-count + button").click()
        WebDriverWait(self.driver, 10).until(lambda d: len(self.result_rows()) == 400)
        self.assertEqual(self.console_errors(), [])
        self.result_rows()[0].find_element(By.LINK_TEXT, "callers and callees").click()
        WebDriverWait(self.driver, 10).until(lambda d: "calls" in d.current_url and "#P" in d.current_url)
        section = self.driver.find_element(By.ID, urlparse(self.driver.current_url).fragment)
        self.assertTrue(section.find_element(By.TAG_NAME, "h2").text.startswith("ReadTemp (function)"))
        self.driver.back()
        WebDriverWait(self.driver, 10).until(lambda d: len(self.result_rows()) > 0)
        self.result_rows()[0].find_element(By.TAG_NAME, "a").click()
        WebDriverWait(self.driver, 10).until(lambda d: d.current_url.endswith("source-sensors.inc.html#L2"))
        self.assertIn("Function ReadTemp(channel)", self.driver.find_element(By.ID, "L2").text)
        self.assertEqual(self.console_errors(), [])

    def test_the_link_to_the_graph_shows_it_after_every_load(self):
        for _ in range(5):
            self.driver.get("about:blank")
            self.open("index.html", "#graph")
            WebDriverWait(self.driver, 30).until(lambda d: d.execute_script("return document.readyState") == "complete")
            time.sleep(0.5)  # the page settles; the graph stays in view
            top, below, height = self.driver.execute_script(
                "return [document.getElementById('graph').getBoundingClientRect().top,"
                " document.querySelector('nav').getBoundingClientRect().bottom, window.innerHeight];")
            self.assertTrue(below - 1 <= top < height / 2, (top, below, height))

    def test_no_page_is_wider_than_a_phone(self):
        pages = ["index.html", "symbols.html", "calls.html", "diagnostics.html", "source-main.bas.html",
                 "source-grown.inc.html", "graph-sensors.inc.html"]
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": 390, "height": 844, "deviceScaleFactor": 1, "mobile": True})
        try:
            for page in pages:
                self.open(page)
                self.assertEqual(self.driver.execute_script("return window.innerWidth"), 390)
                self.assertEqual(self.driver.execute_script(FITS_THE_SCREEN), [], page)
            # The filter's results too.
            self.open("index.html")
            self.type_filter("Show")
            self.assertEqual(self.driver.execute_script(FITS_THE_SCREEN), [], "results")
        finally:
            self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def test_a_callers_line_is_two_clicks_from_a_header(self):
        self.open("source-sensors.inc.html")
        self.driver.find_element(By.CSS_SELECTOR, "#L2 a.xr").click()
        WebDriverWait(self.driver, 10).until(lambda d: "#P" in d.current_url)
        section = self.driver.find_element(By.ID, urlparse(self.driver.current_url).fragment)
        # The main program calls ReadTemp on line 9 of main.bas; the list shows the line's text.
        call = section.find_element(By.XPATH, ".//ul[@class='sites']/li[contains(., 'main program')]")
        self.assertIn("t = ReadTemp(1)", call.text)
        call.find_element(By.PARTIAL_LINK_TEXT, "main.bas:").click()
        WebDriverWait(self.driver, 10).until(lambda d: "source-main.bas.html#L" in d.current_url)
        line = self.driver.find_element(By.ID, urlparse(self.driver.current_url).fragment)
        self.assertIn("ReadTemp(1)", line.text)
        # A caller in the list leads to its own section.
        self.open("source-sensors.inc.html")
        self.driver.find_element(By.CSS_SELECTOR, "#L6 a.xr").click()  # Adc2Celsius, called by ReadTemp
        WebDriverWait(self.driver, 10).until(lambda d: "#P" in d.current_url)
        section = self.driver.find_element(By.ID, urlparse(self.driver.current_url).fragment)
        section.find_element(By.CSS_SELECTOR, "ul.sites li a").click()
        WebDriverWait(self.driver, 10).until(
            lambda d: d.find_element(By.ID, urlparse(d.current_url).fragment).find_element(By.TAG_NAME, "h2")
            .text.startswith("ReadTemp"))

    def test_graphs_open_readable_around_their_procedure(self):
        # The labels of a drawing as the reader first sees them, and where its focus node stands.
        first_view = """
            const frame = document.querySelector('.graph'), box = frame.getBoundingClientRect();
            const shown = Array.from(frame.querySelectorAll('svg text'), t => t.getBoundingClientRect())
                .filter(r => r.bottom > box.top && r.top < box.bottom && r.right > box.left && r.left < box.right);
            const focus = Array.from(frame.querySelectorAll('g.node')).find(g =>
                g.querySelector('title').textContent === frame.getAttribute('data-focus'));
            const f = focus ? focus.getBoundingClientRect() : null;
            return [Math.min(...shown.map(r => r.height)), shown.length,
                    f ? [f.left >= box.left, f.right <= box.right, f.top >= box.top, f.bottom <= box.bottom] : null];"""
        self.open("source-sensors.inc.html")
        self.driver.find_element(By.LINK_TEXT, "graph").click()
        WebDriverWait(self.driver, 10).until(lambda d: "callgraph-" in d.current_url)
        self.assertIn("ReadTemp", self.driver.find_element(By.TAG_NAME, "h1").text)
        names = self.driver.execute_script(
            "return Array.from(document.querySelectorAll('.graph g.node text'), t => t.textContent);")
        self.assertEqual(sorted(names), ["(main program)", "Adc2Celsius", "ReadTemp"])
        # The busiest procedure's graph, and the index's graph of the files.
        busiest = max((name for name in os.listdir(self.site) if name.startswith("callgraph-")),
                      key=lambda name: os.path.getsize(os.path.join(self.site, name)))
        for page in (busiest, "index.html"):
            self.open(page)
            smallest, count, focus = self.driver.execute_script(first_view)
            self.assertGreater(count, 0, page)
            self.assertGreaterEqual(smallest, 10, page)
            self.assertEqual(focus, [True] * 4, page)
        # The help names the gestures of the pointer at hand.
        self.assertTrue(self.driver.find_element(By.CLASS_NAME, "help-mouse").is_displayed())
        self.assertFalse(self.driver.find_element(By.CLASS_NAME, "help-touch").is_displayed())

    def test_pages_keep_to_the_limit(self):
        for name in os.listdir(self.site):
            self.assertLess(os.path.getsize(os.path.join(self.site, name)), 5_000_000, name)


def notes_program(folder):
    """Two warnings on line 2, a warning and a note on line 3, two notes on line 4 (with undeclared as notes)."""
    path = os.path.join(folder, "notes.bas")
    with open(path, "w") as f:
        f.write("Sub Show(v)\n  Local unused1, unused2\n  Local unused3: Print first\n  Print second + third\n"
                "End Sub\nShow 1\n")
    return path


class Notes(BrowserCase):
    """One mark a line, notes shown on request, and the diagnostics page."""

    @classmethod
    def make(cls):
        cls.folder = tempfile.mkdtemp(prefix="zp-notes-", dir=WORK)
        cls.site = os.path.join(cls.folder, "site")
        result = run_cli("--format", "html", "--severity", "undeclared=note", "--severity", "unusedLocal=warning",
                         "-o", cls.site, notes_program(cls.folder))
        assert result.returncode == 0, result.stderr

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def marks(self):
        return self.driver.execute_script("""
            return Array.from(document.querySelectorAll('pre.src > span'), line => {
                const mark = line.querySelector('.dg');
                return mark && mark.offsetParent !== null ? mark.firstChild.nodeType === 3 ? mark.firstChild.textContent
                    : Array.from(mark.children).find(c => c.offsetParent !== null && !c.matches('.dm')).textContent : '';
            });""")

    def test_one_mark_a_line_and_notes_on_request(self):
        self.open("source-notes.bas.html")
        self.assertEqual(self.marks(), ["", "2", "1", "", "", ""])
        toggle = self.driver.find_element(By.ID, "show-notes")
        self.assertTrue(toggle.is_displayed())
        # A tap on a mark shows its messages.
        mark = self.driver.find_element(By.CSS_SELECTOR, "#L2 .dg")
        self.assertFalse(mark.find_element(By.CLASS_NAME, "dm").is_displayed())
        mark.click()
        messages = mark.find_element(By.CLASS_NAME, "dm")
        self.assertTrue(messages.is_displayed())
        self.assertIn("unused1", messages.text)
        self.assertIn("unused2", messages.text)
        toggle.click()
        self.assertTrue(self.driver.current_url.endswith("#notes"), self.driver.current_url)
        self.assertEqual(self.marks(), ["", "2", "2", "2", "", ""])
        # The fragment keeps the choice, with a line's name too.
        self.open("source-notes.bas.html", "#L4+notes")
        self.assertTrue(self.driver.find_element(By.ID, "show-notes").is_selected())
        self.assertEqual(self.marks(), ["", "2", "2", "2", "", ""])
        self.assertIn("at", self.driver.find_element(By.ID, "L4").get_attribute("class"))
        self.driver.find_element(By.ID, "show-notes").click()
        self.assertTrue(self.driver.current_url.endswith("#L4"), self.driver.current_url)
        self.assertEqual(self.marks(), ["", "2", "1", "", "", ""])

    def test_the_diagnostics_page_counts_and_lists_them(self):
        self.open("index.html")
        total = self.driver.find_element(By.ID, "diagnostics-total")
        self.assertEqual(total.text, "6 diagnostics (3 warnings, 3 notes).")
        total.find_element(By.TAG_NAME, "a").click()
        WebDriverWait(self.driver, 10).until(lambda d: d.current_url.endswith("diagnostics.html"))
        counts = lambda: [[td.text for td in tr.find_elements(By.TAG_NAME, "td")]
                          for tr in self.driver.find_elements(By.CSS_SELECTOR, "table.counts tbody tr")
                          if tr.is_displayed()]
        listed = lambda: [tr.find_element(By.TAG_NAME, "a").text
                          for tr in self.driver.find_elements(By.CSS_SELECTOR, "table.diagnostics tbody tr:not(.file)")
                          if tr.is_displayed()]
        self.assertEqual(counts(), [["unusedLocal", "warning", "3"]])
        self.assertEqual(listed(), ["2", "2", "3"])
        self.driver.find_element(By.ID, "show-notes").click()
        self.assertEqual(counts(), [["undeclared", "note", "3"], ["unusedLocal", "warning", "3"]])
        self.assertEqual(listed(), ["2", "2", "3", "3", "4", "4"])
        # A note's link shows its line with the notes.
        self.driver.find_elements(By.CSS_SELECTOR, "table.diagnostics tr.m-note a")[-1].click()
        WebDriverWait(self.driver, 10).until(lambda d: d.current_url.endswith("source-notes.bas.html#L4+notes"))
        self.assertEqual(self.marks(), ["", "2", "2", "2", "", ""])
        self.assertEqual(self.console_errors(), [])


class Command(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="zp-site-", dir=WORK)

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def html(self, out, *extra, env=None):
        return run_cli("--format", "html", *extra, "-o", out, os.path.join(FIXTURE, "main.bas"), env=env)

    def test_a_folder_of_other_files_is_refused_unless_forced(self):
        with open(os.path.join(self.folder, "mine.txt"), "w") as f:
            f.write("keep")
        refused = self.html(self.folder)
        self.assertEqual(refused.returncode, 1)
        self.assertIn("--force", refused.stderr)
        self.assertEqual(os.listdir(self.folder), ["mine.txt"])
        forced = self.html(self.folder, "--force")
        self.assertEqual(forced.returncode, 0, forced.stderr)
        with open(os.path.join(self.folder, "mine.txt")) as f:
            self.assertEqual(f.read(), "keep")
        self.assertIn("index.html", os.listdir(self.folder))
        # Written again, without --follow-includes: the pages of the included files go.
        again = self.html(self.folder, "--force")
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertNotIn("source-sensors.inc.html", os.listdir(self.folder))

    def test_unwritable_folders_fail_with_a_message(self):
        plain = os.path.join(self.folder, "plain")
        with open(plain, "w") as f:
            f.write("keep")
        for out, message in ((plain, "is not a folder"), (os.path.join(plain, "site"), "cannot make the folder")):
            result = self.html(out)
            self.assertEqual(result.returncode, 1)
            self.assertIn(message, result.stderr)
        with open(plain) as f:
            self.assertEqual(f.read(), "keep")

    def test_without_dot_the_site_is_written_with_a_note(self):
        out = os.path.join(self.folder, "site")
        result = self.html(out, env={"PATH": os.path.join(self.folder, "empty")})
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("dot was not found", result.stderr)
        with open(os.path.join(out, "index.html")) as f:
            self.assertIn("could not be drawn", f.read())

    def test_hostile_sources_give_valid_pages_whose_links_resolve(self):
        long_name = "L" * 1000
        source = (b"' every byte: " + bytes(range(1, 10)) + bytes(range(11, 32)) + bytes(range(127, 256)) + b"\n"
                  b"Sub " + long_name.encode() + b"(a)\n  " + long_name.encode() + b" a\nEnd Sub\n"
                  b"Sub Odd<Name>&(x)\nEnd Sub\n"
                  b"Print \"<script>alert('&amp;')</script>\", q = \"\x7f\"\r\n"
                  b"Sub Lone\n  Lone\nEnd Sub\nno final line feed \x81")
        path = os.path.join(self.folder, "hostile \"<&>\".bas")
        with open(path, "wb") as f:
            f.write(source)
        out = os.path.join(self.folder, "site")
        result = run_cli("--format", "html", "-o", out, path)
        self.assertEqual(result.returncode, 0, result.stderr)
        pages, _ = links_resolve(self, out)
        for name, text in pages.items():
            if not name.endswith(".html"):
                continue
            checked = subprocess.run(["tidy", "-errors", "-q", os.path.join(out, name)],
                                     capture_output=True, text=True, timeout=60)
            self.assertEqual([l for l in checked.stderr.splitlines() if " - Error:" in l], [], name)
            self.assertNotIn("<script>alert", text)
        self.assertIn(long_name, pages["index.html"])

    def test_dot_output_and_usage_errors(self):
        result = run_cli("--format", "dot", "--follow-includes", os.path.join(FIXTURE, "main.bas"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(result.stdout.startswith("digraph calls {"))
        drawn = subprocess.run(["dot", "-Tplain"], input=result.stdout, capture_output=True, text=True, timeout=60)
        self.assertEqual(drawn.returncode, 0, drawn.stderr)
        self.assertIn("ReadTemp", drawn.stdout)
        self.assertEqual(run_cli("--format", "html", os.path.join(FIXTURE, "main.bas")).returncode, 2)
        self.assertEqual(run_cli("--format", "html", "-o", "-", os.path.join(FIXTURE, "main.bas")).returncode, 2)
        self.assertEqual(run_cli("--force", os.path.join(FIXTURE, "main.bas")).returncode, 2)
        self.assertEqual(run_cli("--format", "pdf", os.path.join(FIXTURE, "main.bas")).returncode, 2)


if __name__ == "__main__":
    os.makedirs(WORK, exist_ok=True)
    # Test names after the folders run those alone.
    unittest.main(argv=[sys.argv[0], "-v", *sys.argv[6:]])
