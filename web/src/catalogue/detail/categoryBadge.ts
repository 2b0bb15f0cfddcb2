// The detail page's category badge, by the exact value (case counts).
const BADGES: Record<string, { label: string; background: string }> = {
  software: { label: '软件', background: '#0066CC' },
  games: { label: '游戏', background: '#34C759' },
  'ai-models': { label: 'AI模型', background: '#AF52DE' },
};

const OTHER = { label: '其他', background: '#999' };

function badge(category: unknown) {
  return typeof category === 'string' && Object.prototype.hasOwnProperty.call(BADGES, category) ? BADGES[category] : OTHER;
}

export const getCategoryLabel = (category: unknown): string => badge(category).label;
export const categoryBackground = (category: unknown): string => badge(category).background;
