// The report's HTML pages in a real browser (Debian's chromium, driven by playwright-core),
// started once for them all:
// node page-check.mjs PAGE.html SCREENSHOT.png DOCUMENT.json... [-- PAGE.html SCREENSHOT.png ...]
// Each page must load with no console error and no request beyond its own file, draw a chart for
// each family of each sweep with every entry named, hide a series when its legend entry is
// clicked and a kind when its box is cleared, and show each ranking as the documents have it.
import {readFileSync} from 'node:fs';
import {basename} from 'node:path';
import {pathToFileURL} from 'node:url';
import {chromium} from 'playwright-core';

const failures = [];
let pageName = '';
const check = (ok, what) => {
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${pageName}: ${what}`);
    if (!ok) {
        failures.push(`${pageName}: ${what}`);
    }
};

const checkPage = async (browser, [pagePath, screenshotPath, ...documentPaths]) => {
    pageName = basename(pagePath);
    const documents = documentPaths.map((path) => JSON.parse(readFileSync(path, 'utf8')));
    const page = await browser.newPage({viewport: {width: 1400, height: 1000}});
    const pageUrl = pathToFileURL(pagePath).href;
    const problems = [];
    page.on('console', (message) => message.type() === 'error' && problems.push(message.text()));
    page.on('pageerror', (error) => problems.push(error.message));
    page.on('dialog', (dialog) => {
        problems.push(`a dialog: ${dialog.message()}`);
        dialog.dismiss();
    });
    const requests = [];
    page.on('request', (request) => request.url() !== pageUrl && requests.push(request.url()));
    await page.goto(pageUrl, {waitUntil: 'load'});
    await page.waitForFunction(() => window.zembratPage !== undefined);
    await page.evaluate(() => document.fonts.ready);

    check(problems.length === 0, `no console error (${problems.join('; ') || 'none'})`);
    check(requests.length === 0, `no request beyond the page (${requests.join(', ') || 'none'})`);
    const labels = documents.map((d) => d.context && d.context.label).filter(Boolean);
    const text = await page.evaluate(() => document.body.innerText);
    check(
        labels.every((label) => text.includes(label)),
        `each label shown as text (${labels.join(', ') || 'none'})`);
    const shown = await page.evaluate(() => window.zembratPage.documents.length);
    check(shown === documents.length, `${documents.length} documents set out (${shown})`);

    // Each chart: its series are the family's entries, and its canvas holds their lines.
    const charts = await page.evaluate(
        () => window.zembratPage.charts.map(({chart, title}) => {
            const canvas = chart.ctx.canvas;
            const pixels = chart.ctx.getImageData(0, 0, canvas.width, canvas.height).data;
            let inked = 0;
            for (let i = 3; i < pixels.length; i += 4)
                inked += pixels[i] > 0 ? 1 : 0;
            return {title, labels: chart.series.slice(1).map((s) => s.label), inked};
        }),
    );
    // A sweep's chart for each family, of its entries; a history's for each series and column, of
    // its rows.
    const sweeps = documents.filter((d) => d.document === 'sweep');
    const expected = documents.flatMap((d) => {
        if (d.document === 'sweep') {
            const families = [...new Set(d.sweep.map((e) => e.family || ''))];
            return families.map(
                (f) => d.sweep.filter((e) => (e.family || '') === f).map((e) => e.name));
        }
        const groups = new Map();
        for (const f of d.figures || []) {
            const key = `${f.series}\n${f.column}`;
            groups.set(key, [...new Set([...(groups.get(key) || []), f.row])]);
        }
        return [...groups.values()];
    });
    check(
        charts.length === expected.length,
        `a chart for each family or series (${charts.length} of ${expected.length})`);
    charts.forEach((chart, i) => {
        check(
            JSON.stringify(chart.labels) === JSON.stringify(expected[i] || []),
            `chart "${chart.title}" names every entry: ${chart.labels.join(', ')}`);
        check(chart.inked > 2000, `chart "${chart.title}" is drawn (${chart.inked} pixels inked)`);
    });

    // The ranking tables, in the documents' order: each entry in its place.
    const tables = await page.$$eval(
        'table.ranking',
        (all) =>
            all.map((table) => [...table.tBodies[0].rows].map((row) => row.cells[1].textContent)));
    const rankings = sweeps.flatMap(
        (sweep) => sweep.ranking.map((group) => group.entries.map((e) => e.primitive)));
    check(
        JSON.stringify(tables) === JSON.stringify(rankings),
        `the rankings shown are the documents' (${tables.length} tables)`);

    if (charts.length > 0) {
        await page.screenshot({path: screenshotPath, fullPage: true});
        // A click on the first entry of the first chart's legend hides it, and a second shows it.
        const legendEntry = page.locator('.u-legend').first().locator('tr.u-series').nth(1);
        await legendEntry.click();
        const hidden = await page.evaluate(() => window.zembratPage.charts[0].chart.series[1].show);
        check(
            hidden === false && (await legendEntry.getAttribute('class')).includes('u-off'),
            'a legend click hides its series');
        await legendEntry.click();
        check(
            await page.evaluate(() => window.zembratPage.charts[0].chart.series[1].show),
            'a second click shows it again');

        // Clearing a kind's box hides that kind's series in every chart, and only those.
        // (A history's rows have no kinds.)
        const kind = await page.evaluate(() => window.zembratPage.charts[0].entries[0].kind);
        if (kind) {
            await page.locator(`input[data-kind="${kind}"]`).first().uncheck();
        }
        const wrong = await page.evaluate((kind) => {
            const {charts} = window.zembratPage;
            const first = charts.filter((c) => c.documentIndex === charts[0].documentIndex);
            return first.flatMap(
                (c) => c.entries.filter((e, i) => c.chart.series[i + 1].show === (e.kind === kind))
                           .map((e) => e.name));
        }, kind);
        if (kind) {
            check(
                wrong.length === 0,
                `clearing "${kind}" hides its entries alone (${wrong.join(', ') || 'none wrong'})`);
        }
    }
    check(
        problems.length === 0,
        `still no console error after the clicks (${problems.join('; ') || 'none'})`);
    await page.close();
};

// The arguments, page by page.
const pages = process.argv.slice(2).join('\0').split('\0--\0').map((group) => group.split('\0'));
const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox'],
});
try {
    for (const arguments_ of pages) {
        await checkPage(browser, arguments_);
    }
} finally {
    await browser.close();
}
console.log(`${failures.length} failed`);
process.exit(failures.length === 0 ? 0 : 1);
