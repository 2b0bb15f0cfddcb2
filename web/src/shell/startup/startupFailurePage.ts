// The static page written when the page cannot even be mounted. It is built element by element:
// the error's text goes in as text, never as markup.

function element<K extends keyof HTMLElementTagNameMap>(
  tag: K,
  style: string,
  text?: string,
): HTMLElementTagNameMap[K] {
  const node = document.createElement(tag);
  node.style.cssText = style;
  if (text !== undefined) node.textContent = text;
  return node;
}

export function showStartupFailure(root: HTMLElement, error: unknown, apple: boolean): void {
  const box = element(
    'div',
    "display:flex;flex-direction:column;align-items:center;justify-content:center;min-height:100vh;padding:20px;text-align:center;font-family:-apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, sans-serif",
  );
  box.append(
    element('h1', 'color:#ff3b30;margin-bottom:16px', '应用启动失败'),
    element(
      'p',
      'max-width:600px;line-height:1.5;margin-bottom:20px',
      `应用程序无法正常启动。${apple ? '这可能是 macOS 环境下的兼容性问题。' : ''} 请尝试刷新页面或重启应用程序。`,
    ),
  );
  const reload = element(
    'button',
    'padding:12px 24px;background:#007aff;color:white;border:none;border-radius:8px;font-size:16px;cursor:pointer',
    '刷新页面',
  );
  reload.addEventListener('click', () => window.location.reload());
  const details = element('details', 'margin-top:20px;text-align:left;max-width:600px');
  details.append(
    element('summary', '', '错误详情'),
    element(
      'pre',
      'background:#f0f0f0;padding:10px;border-radius:4px;font-size:12px;max-height:200px;overflow:auto',
      String(error),
    ),
  );
  box.append(reload, details);
  root.replaceChildren(box);
}
