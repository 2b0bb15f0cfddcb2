// Catalogue texts that are slow to lay out, in the real program: each catalogue is the default
// one, and the window must answer a script within 5 s at every step, from its cards to the page
// of its heaviest app and back. Ordinary texts of accents and of two directions show as given.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { serveCatalogue } from '../support/catalogueServer.js';
import { Program, sleep } from '../support/program.js';

const FROZEN_MS = 5000;
const ADDRESS = 'http://127.0.0.1:9/files/app.exe';
const app = (id, name, description) => ({ id, name, description, developer: '澜岳工作室', price: 0, downloadUrl: ADDRESS });
const hebrewAndEnglish = (length) => {
  const words = ['hello', 'שלום', 'world', 'עולם', 'app', 'תוכנה'];
  let text = '';
  for (let i = 0; text.length < length; i++) text += `${words[i % words.length]} `;
  return text.trimEnd();
};

// Each case: its apps, the app whose page is opened and the description that page shows, the name
// its card shows when that differs from the page's, and whether every card shows its texts as given.
const MIXED = 'a\u05d0'.repeat(32_000);
// The Arabic tatweel is of no script, and right to left by its bidi class.
const TATWEEL = 'a\u0640'.repeat(4000);
const CASES = [
  {
    what: 'a description of 64,000 letters of Latin and Hebrew in turn',
    apps: [app('mixed', '双向文字', MIXED), app('plain', '普通应用', '一个普通的应用。')],
    open: '双向文字',
    onPage: MIXED,
  },
  {
    what: 'a description of 8,000 characters of a Latin letter and the Arabic tatweel in turn',
    apps: [app('tatweel', '字母与延长线', TATWEEL), app('plain', '普通应用', '一个普通的应用。')],
    open: '字母与延长线',
    onPage: TATWEEL,
  },
  {
    what: 'a description of one letter under 59,999 combining accents',
    apps: [app('accents', '重叠音标', `a${'\u0301'.repeat(59_999)}`), app('plain', '普通应用', '一个普通的应用。')],
    open: '重叠音标',
    onPage: `a${'\u0301'.repeat(30)}`,
  },
  {
    what: 'a name of 64,000 letters of Latin and Hebrew in turn',
    apps: [app('named', MIXED, '名字很长的应用。'), app('plain', '普通应用', '一个普通的应用。')],
    // The page's heading cuts a name to 128 characters; a card to 16 runs of one direction in a word.
    open: `${MIXED.slice(0, 128)}...`,
    card: `${MIXED.slice(0, 16)}...`,
    onPage: '名字很长的应用。',
  },
  {
    what: "a platform, an architecture, a build's file name and size and a system requirement of 64,000 letters of Latin and Hebrew in turn",
    apps: [
      {
        ...app('builds', '双向平台', '平台名很长的应用。'),
        downloads: { [MIXED]: { [MIXED.slice(1)]: { url: ADDRESS, filename: MIXED, size: MIXED } } },
        systemRequirements: { [MIXED]: MIXED },
      },
      app('plain', '普通应用', '一个普通的应用。'),
    ],
    open: '双向平台',
    onPage: '平台名很长的应用。',
  },
  {
    what: 'names with accents and a long description of Hebrew and English words',
    apps: [
      app('cafe', 'Café Crème', 'Cafe\u0301 Cre\u0300me, decomposed'),
      app('viet', 'Tiếng Việt', 'Tiếng Việt'.normalize('NFD')),
      app('words', 'Hebrew and English', hebrewAndEnglish(5000)),
    ],
    open: 'Hebrew and English',
    onPage: hebrewAndEnglish(5000),
    asGiven: true,
  },
];

// A script's answer, or a failure when the window leaves it unanswered for FROZEN_MS.
async function answer(program, step, source, ...args) {
  let timer;
  const frozen = new Promise((_, fail) => {
    timer = setTimeout(() => fail(new Error(`the window left a script unanswered for ${FROZEN_MS / 1000} s ${step}`)), FROZEN_MS);
  });
  try {
    return await Promise.race([program.driver.executeScript(source, ...args), frozen]);
  } finally {
    clearTimeout(timer);
  }
}

// Asks until `done(answer)` holds, each answer within FROZEN_MS; the whole within `limitMs`.
async function answerUntil(program, step, source, done, limitMs = 30_000) {
  const end = Date.now() + limitMs;
  for (;;) {
    const value = await answer(program, step, source);
    if (done(value)) return value;
    if (Date.now() > end) throw new Error(`not done within ${limitMs / 1000} s ${step}: ${JSON.stringify(value)}`);
    await sleep(100);
  }
}

const CARDS = `return [...document.querySelectorAll('[data-testid="app-card"]')].map((card) => ({
  name: card.querySelector('.app-name').textContent, description: card.querySelector('.app-description').textContent }))`;
const PAGE = `const detail = document.querySelector('[data-testid="app-detail"]');
  const description = detail?.querySelector('p');
  return detail && { name: detail.querySelector('h2').textContent, description: description.textContent, read: description.innerText }`;

describe('catalogue texts slow to lay out', () => {
  for (const { what, apps, open, card = open, onPage, asGiven } of CASES) {
    it(`keeps the window answering with ${what}`, async () => {
      const served = await serveCatalogue(apps);
      const program = await Program.launch({ updateServer: served.origin });
      try {
        await program.pageLoaded();
        const cards = await answerUntil(program, 'while the cards are drawn', CARDS, (shown) => shown.length === apps.length);
        // The cards are drawn; a while later the window must still answer, with all of them.
        await sleep(2000);
        await answerUntil(program, 'after the cards are drawn', 'return 1', () => true);
        await answer(
          program,
          "when the heavy app's card is scrolled to and its page opened",
          `const card = [...document.querySelectorAll('[data-testid="app-card"]')]
             .find((item) => item.querySelector('.app-name').textContent === arguments[0]);
           card.scrollIntoView(); card.click();`,
          card,
        );
        const page = await answerUntil(program, "while the app's page opens", PAGE, (shown) => shown?.name === open);
        await answer(program, "once the app's page is drawn", 'return 1');
        // Laid out in blocks or not, the page's text reads as the catalogue's.
        assert.ok(page.description === onPage && page.read === onPage, `the page shows ${JSON.stringify(page).slice(0, 200)}`);
        if (asGiven) {
          // A card draws the first 300 characters of a longer description.
          const onCard = (text) => (text.length > 300 ? `${text.slice(0, 300)}...` : text);
          assert.deepEqual(cards, apps.map(({ name, description }) => ({ name, description: onCard(description) })));
        }
        await answer(program, 'on the way back', "[...document.querySelectorAll('button')].find((b) => b.textContent === '返回列表').click()");
        // The cards stay in the page under an app's page: back is where that page has gone.
        const BACK = `return document.querySelector('[data-testid="app-detail"]') ? null : ${CARDS.slice('return '.length)}`;
        await answerUntil(program, 'back in the list', BACK, (shown) => shown?.length === apps.length);
      } finally {
        await program.quit();
        served.stop();
      }
    });
  }
});
