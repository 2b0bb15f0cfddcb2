// The name of a file the page downloads itself: the caller's name unless the response names
// the file, then the URL's last segment and the content type for a name without an extension.
import mime from 'mime';

// filename or filename*, an optional quote, an optional "UTF-8''" prefix, then the shortest
// run up to an optional closing quote and ";" or the end.
const EXTENDED_OR_PLAIN = /filename\*?=['"]?(?:UTF-\d['"]*)?([^;"\r\n]*?)['"]?(?:;|$)/i;
const BASIC = /filename="?([^"]+)/;

/** The name the caller gives, or the URL's last segment as written ("download" for none). */
export function requestedName(url: string, name: string | undefined): string {
  if (name) return name;
  try {
    return new URL(url).pathname.split('/').pop() || 'download';
  } catch {
    console.error('Invalid URL:', url);
    return 'download';
  }
}

function nameFromDisposition(disposition: string): string | null {
  const extended = EXTENDED_OR_PLAIN.exec(disposition);
  if (extended && extended[1]) {
    const part = extended[1];
    try {
      const name = decodeURIComponent(part);
      console.log('常规下载从Content-Disposition获取文件名:', name);
      return name;
    } catch (error) {
      console.warn('无法解码Content-Disposition中的文件名:', part, error);
      return part;
    }
  }
  const basic = BASIC.exec(disposition);
  if (basic) {
    console.log('常规下载从Content-Disposition基本格式获取文件名:', basic[1]);
    return basic[1];
  }
  return null;
}

function nameFromUrl(url: string): string | null {
  try {
    const segments = new URL(url).pathname.split('/');
    const last = segments[segments.length - 1] || segments[segments.length - 2] || '';
    if (!last.includes('.')) return null;
    const name = decodeURIComponent(last);
    console.log('常规下载从URL获取文件名:', name);
    return name;
  } catch (error) {
    console.warn('无法从URL解析文件名:', url, error);
    return null;
  }
}

export function responseFileName(startName: string, url: string, headers: Headers): string {
  let name = startName;
  console.log('常规下载初始文件名:', name);
  const disposition = headers.get('content-disposition');
  console.log('常规下载Content-Disposition:', disposition);
  if (disposition !== null) name = nameFromDisposition(disposition) ?? name;
  if (!name.includes('.')) name = nameFromUrl(url) ?? name;
  if (!name.includes('.')) {
    const contentType = headers.get('content-type');
    console.log('常规下载Content-Type:', contentType);
    const extension = contentType === null ? null : mime.getExtension(contentType);
    if (extension) {
      name = `${name}.${extension}`;
      console.log('常规下载从MIME类型推断文件名:', name);
    }
  }
  console.log('常规下载最终文件名:', name);
  return name;
}
