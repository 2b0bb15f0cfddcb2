import { describe, expect, it } from 'vitest';
import { DEFAULT_APP_ICON, fallbackIconFor, getAppIcon } from '../iconResolver';
import { appNameIcons, categoryIcons, keywordIcons, type IconTable } from '../iconTables';

const image = (table: IconTable, key: string) => {
  const entry = table.find(([k]) => k === key);
  if (!entry) throw new Error(`no entry ${key}`);
  return entry[1];
};
const byName = (key: string) => image(appNameIcons, key);
const byKeyword = (key: string) => image(keywordIcons, key);
const byCategory = (key: string) => image(categoryIcons, key);

describe('icon tables', () => {
  it('hold their keys in the fixed order', () => {
    expect(appNameIcons.map(([key]) => key).join(',')).toBe(
      'vscode,visual studio code,visual studio,github,git,node,nodejs,npm,react,angular,vue,javascript,python,java,vlc,' +
        'spotify,netflix,youtube,microsoft office,office,word,excel,powerpoint,adobe,photoshop,illustrator,premiere,' +
        'aftereffects,chrome,firefox,safari,edge,opera,skype,zoom,slack,teams,discord,whatsapp,telegram,messenger,steam,' +
        'epic,epic games,minecraft,roblox,fortnite,chatgpt,gpt,llama,stable diffusion,midjourney,copilot,github copilot',
    );
    expect(keywordIcons.map(([key]) => key).join(',')).toBe(
      'chat,music,video,movie,photo,image,editor,text,code,browser,download,system,tool,utility,game,security,' +
        'antivirus,backup,mail,email,calendar,note,ai,meeting,vpn,remote,network,social',
    );
    expect(categoryIcons.map(([key]) => key).join(',')).toBe(
      'software,utilities,games,productivity,development,education,entertainment,ai-models,default',
    );
  });

  it('share a picture exactly within the named groups', () => {
    const groups = [
      [byCategory('software'), byCategory('utilities'), byKeyword('utility')],
      [byCategory('default'), byName('vlc')],
      [byName('vscode'), byName('visual studio code')],
      [byName('node'), byName('nodejs')],
      [byName('angular'), byName('javascript')],
      [byName('microsoft office'), byName('office')],
      [byName('adobe'), byName('aftereffects')],
      [byName('epic'), byName('epic games')],
      [byName('chatgpt'), byName('gpt')],
      [byName('copilot'), byName('github copilot')],
      [byName('firefox'), byName('skype'), byKeyword('mail'), byKeyword('email')],
      [byKeyword('photo'), byKeyword('image')],
    ];
    for (const group of groups) expect(new Set(group).size).toBe(1);
    const all = [...appNameIcons, ...keywordIcons, ...categoryIcons].map(([, picture]) => picture);
    // 91 entries, 15 of which repeat a picture of their group.
    expect(new Set(all).size).toBe(76);
  });

  it('ship every picture inside the page as a well-formed SVG', () => {
    for (const [key, picture] of [...appNameIcons, ...keywordIcons, ...categoryIcons]) {
      expect(picture, key).toMatch(/^data:image\/svg\+xml,/);
      const svg = decodeURIComponent(picture.slice('data:image/svg+xml,'.length));
      const parsed = new DOMParser().parseFromString(svg, 'image/svg+xml');
      expect(parsed.querySelector('parsererror'), key).toBeNull();
      expect(parsed.documentElement.getAttribute('viewBox'), key).toBe('0 0 64 64');
    }
  });
});

describe('getAppIcon', () => {
  it.each([
    { app: { name: 'X', icon: 'https://img.example/x.png' }, picture: 'https://img.example/x.png' },
    { app: { name: 'X', icon: 'https://img.example/Placeholder.png' }, picture: 'https://img.example/Placeholder.png' },
    { app: { name: 'Video Chat', icon: 'https://img.example/placeholder.png' }, picture: byKeyword('chat') },
    { app: { name: 'Visual Studio Code', icon: '' }, picture: byName('visual studio code') },
    { app: { name: 'Visual Studio 2022' }, picture: byName('visual studio') },
    { app: { name: 'GitHub Copilot' }, picture: byName('github') },
    { app: { name: 'Node.js' }, picture: byName('node') },
    { app: { name: 'Digital Camera' }, picture: byName('git') },
    { app: { name: 'Password Keeper' }, picture: byName('word') },
    { app: { name: 'Foo Editor', category: 'Games' }, picture: byKeyword('editor') },
    { app: { name: 'Foo', category: 'Games' }, picture: byCategory('games') },
    { app: { name: 'Foo', category: 'tooldown' }, picture: DEFAULT_APP_ICON },
    { app: { name: 'Foo' }, picture: DEFAULT_APP_ICON },
    { app: { name: 'Foo', category: 'software' }, picture: byCategory('software') },
    { app: { name: '像素画板', category: 'ai-models' }, picture: byCategory('ai-models') },
    { app: { name: 'Foo', icon: 42, category: 'education' }, picture: byCategory('education') },
  ])('$app.name ($app.category, $app.icon)', ({ app, picture }) => {
    expect(getAppIcon(app)).toBe(picture);
  });

  it.each([{ name: undefined }, { name: 3 }, { name: { zh: '名称' } }, { name: 'Foo', category: 5 }])(
    'fails for %o when a match is needed',
    (app) => {
      expect(() => getAppIcon(app)).toThrow(TypeError);
      expect(fallbackIconFor(app)).toBe(DEFAULT_APP_ICON);
    },
  );

  it('gives a view a picture in place of an icon that failed to load', () => {
    expect(fallbackIconFor({ name: 'Spotify', icon: 'https://img.example/broken.png' })).toBe(byName('spotify'));
  });
});
