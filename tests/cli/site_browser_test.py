#!/usr/bin/env python3
"""The HTML site of a program of three files in headless Chromium: every link
of every page leads to an existing anchor, a click on a call lands on the
procedure's header line, the call graph's nodes lead to the procedures, the
filter box filters; every page passes tidy. Then the command's folder rules
and its DOT output. A screenshot of index.html is saved in the work folder.

Usage: site_browser_test.py CLI FIXTURE_FOLDER WORK_FOLDER [SCREENSHOT]
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from urllib.parse import unquote, urlparse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

CLI, FIXTURE, WORK = sys.argv[1], sys.argv[2], sys.argv[3]
SCREENSHOT = sys.argv[4] if len(sys.argv) > 4 else os.path.join(WORK, "site.png")
SITE = os.path.join(WORK, "site")
HEADER = re.compile(r"^\s*\d+\s*(sub|function|cfunction|csub)\s+(\S+?)(\(|\s|$)", re.I)


def run_cli(*arguments, env=None):
    return subprocess.run([CLI, *arguments], capture_output=True, text=True, timeout=120, env=env)


def make_site():
    shutil.rmtree(SITE, ignore_errors=True)
    result = run_cli("--format", "html", "--follow-includes", "-o", SITE, os.path.join(FIXTURE, "main.bas"))
    assert result.returncode == 0, result.stderr
    return result


def start_browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--window-size=1280,1100",
                     "--user-data-dir=" + profile):
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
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


class Site(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        make_site()
        cls.profile = tempfile.mkdtemp(prefix="zp-chromium-", dir=WORK)
        cls.driver = start_browser(cls.profile)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        shutil.rmtree(cls.profile, ignore_errors=True)

    def open(self, page, fragment=""):
        self.driver.get("file://" + os.path.join(SITE, page) + fragment)

    def pages(self):
        return sorted(name for name in os.listdir(SITE) if name.endswith(".html"))

    def test_pages_and_their_files(self):
        self.assertEqual(self.pages(), ["calls.html", "index.html", "source-display.inc.html",
                                        "source-main.bas.html", "source-sensors.inc.html", "symbols.html"])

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
                self.assertIn(target, ids, page + ": " + href)
                if url.fragment:
                    self.assertIn(url.fragment, ids[target], page + ": " + href)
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

    def test_the_filter_box_filters_the_names(self):
        self.open("index.html")
        rows = "#xref tbody tr"
        total = len(self.driver.find_elements(By.CSS_SELECTOR, rows))
        box = self.driver.find_element(By.ID, "filter")
        box.send_keys("SHOW")
        shown = [r for r in self.driver.find_elements(By.CSS_SELECTOR, rows) if r.is_displayed()]
        self.assertTrue(0 < len(shown) < total)
        for row in shown:
            self.assertIn("show", row.get_attribute("data-name"))
        procedures = [r.find_elements(By.TAG_NAME, "td")[1].text
                      for r in self.driver.find_elements(By.CSS_SELECTOR, "#procedures tbody tr") if r.is_displayed()]
        self.assertEqual(sorted(procedures), ["ShowTitle", "ShowValue"])
        box.clear()
        box.send_keys("x")
        box.send_keys("\b")
        self.assertEqual(len([r for r in self.driver.find_elements(By.CSS_SELECTOR, rows) if r.is_displayed()]),
                         total)

    def test_screenshot_of_the_index_shows_the_graph(self):
        self.open("index.html")
        size = self.driver.execute_script(
            "const r = document.querySelector('#graph svg').getBoundingClientRect(); return [r.width, r.height];")
        self.assertGreater(size[0], 100)
        self.assertGreater(size[1], 100)
        self.driver.execute_script("document.getElementById('filter').scrollIntoView();")
        self.assertTrue(self.driver.save_screenshot(SCREENSHOT))
        self.assertGreater(os.path.getsize(SCREENSHOT), 10000)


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
        pages = {name: open(os.path.join(out, name), encoding="utf-8").read()
                 for name in os.listdir(out) if name.endswith(".html")}
        for name, text in pages.items():
            checked = subprocess.run(["tidy", "-errors", "-q", os.path.join(out, name)],
                                     capture_output=True, text=True, timeout=60)
            self.assertEqual([l for l in checked.stderr.splitlines() if " - Error:" in l], [], name)
            self.assertNotIn("<script>alert", text)
        ids = {name: set(re.findall(r' id="([^"]*)"', text)) for name, text in pages.items()}
        for name, text in pages.items():
            for href in re.findall(r' (?:xlink:)?href="([^"]*)"', text):
                target, _, fragment = href.partition("#")
                target = target or name
                self.assertIn(target, ids, name + ": " + href)
                if fragment:
                    self.assertIn(fragment, ids[target], name + ": " + href)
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
    unittest.main(argv=[sys.argv[0], "-v"])
